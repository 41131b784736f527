#include "ports/headless/ScriptWriter.h"

#include "ports/headless/PercentEscapes.h"
#include "ports/headless/ScriptWords.h"

namespace velsker {

namespace {

void field(std::string& out, std::string_view name, const std::optional<std::string>& text)
{
    if (text) {
        out += ' ';
        out += name;
        out += '=';
        out += percentEscapeWord(*text);
    }
}

template <typename T, std::size_t N>
void buttons(std::string& out, const ScriptNames<T, N>& names, const std::vector<T>& pressed)
{
    for (const T button : pressed) {
        out += ' ';
        out += scriptName(names, button);
    }
}

} // namespace

void ScriptWriter::comment(std::string_view text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        text_ += line.empty() ? "#" : "# ";
        text_ += line;
        text_ += '\n';
        start = end + 1;
    }
}

void ScriptWriter::action(const ScriptAction& action)
{
    text_ += "at " + std::to_string(action.frame);
    switch (action.type) {
    case ScriptActionType::KeyDown:
    case ScriptActionType::KeyUp:
        text_ += " key ";
        text_ += scriptName(KeyNames, action.key);
        text_ += action.type == ScriptActionType::KeyDown ? " down" : " up";
        break;
    case ScriptActionType::Command: text_ += " command " + std::to_string(action.value); break;
    case ScriptActionType::FocusOff: text_ += " focus off"; break;
    case ScriptActionType::FocusOn: text_ += " focus on"; break;
    case ScriptActionType::Stall: text_ += " stall " + std::to_string(action.value); break;
    }
    text_ += '\n';
}

void ScriptWriter::key(std::uint32_t frame, Key key, bool down)
{
    action({frame, down ? ScriptActionType::KeyDown : ScriptActionType::KeyUp, key, 0, 0});
}

void ScriptWriter::command(std::uint32_t frame, std::uint16_t id)
{
    action({frame, ScriptActionType::Command, Key::Enter, id, 0});
}

void ScriptWriter::focus(std::uint32_t frame, bool on)
{
    action({frame, on ? ScriptActionType::FocusOn : ScriptActionType::FocusOff, Key::Enter, 0, 0});
}

void ScriptWriter::stall(std::uint32_t frame, std::uint32_t milliseconds)
{
    action({frame, ScriptActionType::Stall, Key::Enter, milliseconds, 0});
}

void ScriptWriter::answer(const DialogAnswer& answer)
{
    text_ += "answer ";
    text_ += dialogKindName(answer.kind());
    if (std::holds_alternative<InfoAnswer>(answer.reply)) {
        text_ += ' ';
        text_ += scriptName(InfoButtonNames, InfoButton::Ok);
    } else if (const auto* question = std::get_if<QuestionAnswer>(&answer.reply)) {
        text_ += ' ';
        text_ += scriptName(QuestionButtonNames, question->button);
    } else if (const auto* registration = std::get_if<RegisterAnswer>(&answer.reply)) {
        field(text_, "login", registration->login);
        field(text_, "password", registration->password);
        buttons(text_, RegisterButtonNames, registration->buttons);
    } else if (const auto* sending = std::get_if<SendGameAnswer>(&answer.reply)) {
        field(text_, "from", sending->from);
        field(text_, "to", sending->to);
        buttons(text_, SendGameButtonNames, sending->buttons);
    } else if (const auto* message = std::get_if<MessageBoxAnswer>(&answer.reply)) {
        text_ += ' ';
        text_ += scriptName(MessageButtonNames, message->button);
    }
    text_ += " wait=" + std::to_string(answer.waitMilliseconds);
    text_ += '\n';
}

} // namespace velsker

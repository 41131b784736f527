/*
 * Reads a script of timed actions and dialog answers and plays the actions into the virtual clock,
 * the keys and a queue of window events. Text flows from load through parse and parseLine to
 * parseAction or parseAnswer, which check a whole line before adding to actions_ or answers_. The
 * first bad line ends the parse with a ScriptError and leaves both lists empty. Parsing must come
 * before apply, which searches actions_ by frame and relies on parse having sorted them.
 */
#include "ports/headless/HeadlessScript.h"

#include "platform/TerminalText.h"
#include "ports/headless/HeadlessClock.h"
#include "ports/headless/HeadlessKeySource.h"
#include "ports/headless/HeadlessWindowHost.h"
#include "ports/headless/ScriptWords.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

namespace velsker {

namespace {

// The words are views into the line and live only as long as its text. A # starts a comment only
// at the beginning of a word, so a#b stays one word while a #b gives just a.
std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        if (line[i] == '#') {
            break; // the rest of the line is a comment
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Takes plain decimal digits only, with no sign or space. Ten digits are enough for 4294967295,
// and the largest ten-digit text, 9999999999, still fits the 64-bit value, so from_chars cannot
// overflow and the comparison with maximum settles the range.
std::optional<std::uint32_t> parseNumber(std::string_view text, std::uint32_t maximum)
{
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > maximum) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

ScriptError syntax(std::int32_t line, std::string message)
{
    return ScriptError{ScriptError::Kind::Syntax, {}, line, std::move(message)};
}

template <typename T, std::size_t N> std::string nameList(const ScriptNames<T, N>& names)
{
    std::string list;
    for (const auto& [name, value] : names) {
        if (!list.empty()) {
            list += ", ";
        }
        list.append(name);
    }
    return list;
}

// The buttons of one kind of answer, each looked up in that kind's names.
template <typename T, std::size_t N>
std::optional<ScriptError> takeButtons(const ScriptNames<T, N>& names, const std::vector<std::string_view>& words,
    std::string_view kind, std::int32_t line, std::vector<T>& buttons)
{
    for (const std::string_view word : words) {
        const auto button = fromScriptName(names, word);
        if (!button) {
            return syntax(line,
                "a " + std::string(kind) + " dialog has no button " + TerminalText::quoted(word) + " (" +
                    nameList(names) + ")");
        }
        buttons.push_back(*button);
    }
    return std::nullopt;
}

// The form field an answer of this kind has under that name, or null.
std::optional<std::string>* formField(DialogAnswer::Reply& reply, std::string_view name)
{
    // The pointer leads into the caller's reply, so writing through it fills the answer in place;
    // it holds only while the reply keeps this alternative.
    if (auto* form = std::get_if<RegisterAnswer>(&reply)) {
        return name == "login" ? &form->login : name == "password" ? &form->password : nullptr;
    }
    if (auto* form = std::get_if<SendGameAnswer>(&reply)) {
        return name == "from" ? &form->from : name == "to" ? &form->to : nullptr;
    }
    return nullptr;
}

// The alternative chosen here fixes the answer's kind: formField and the std::get calls in
// parseAnswer depend on it matching the kind named in the script.
DialogAnswer::Reply emptyReply(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Info: return InfoAnswer{};
    case DialogKind::RegisterQuery: return QuestionAnswer{};
    case DialogKind::Register: return RegisterAnswer{};
    case DialogKind::SendGame: return SendGameAnswer{};
    case DialogKind::Message: return MessageBoxAnswer{};
    }
    return InfoAnswer{};
}

} // namespace

std::optional<ScriptError> HeadlessScript::load(const std::string& path)
{
    const auto refused = [&path](ScriptError::Kind kind, std::string message) {
        return ScriptError{kind, path, 0, std::move(message)};
    };
    std::error_code ec;
    // Passing ec makes a failure come back as a refusal instead of an exception. Checking the type
    // before opening keeps a directory or a pipe from being read.
    const auto status = std::filesystem::status(path, ec);
    if (ec) {
        return refused(ScriptError::Kind::CannotRead, ec.message());
    }
    if (!std::filesystem::is_regular_file(status)) {
        return refused(ScriptError::Kind::NotARegularFile, "not a regular file");
    }
    const std::string tooLarge = "larger than " + std::to_string(MaxFileBytes >> 20) + " MiB";
    // On failure file_size returns the largest possible value and sets ec, so the !ec test,
    // evaluated second, keeps a failed query from being reported as too large; the read below then
    // decides.
    if (std::filesystem::file_size(path, ec) > MaxFileBytes && !ec) {
        return refused(ScriptError::Kind::TooLarge, tooLarge);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return refused(ScriptError::Kind::CannotRead, {});
    }
    // The size was looked at before; the file may have grown since.
    std::string text;
    std::array<char, 1 << 16> chunk;
    // The last read usually comes up short and fails the stream though it delivered bytes, hence
    // the gcount test. A file of 100000 bytes arrives as 65536 and then 34464, and the third
    // attempt delivers none.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > MaxFileBytes) {
            return refused(ScriptError::Kind::TooLarge, tooLarge);
        }
    }
    // Reaching the end sets only eofbit and failbit, so badbit here means a real read error.
    if (in.bad()) {
        return refused(ScriptError::Kind::CannotRead, {});
    }
    auto error = parse(text);
    if (error) {
        error->path = path;
    }
    return error;
}

std::optional<ScriptError> HeadlessScript::parse(std::string_view text)
{
    actions_.clear();
    answers_.clear();
    std::int32_t number = 0;
    std::size_t start = 0;
    // Text after the last newline counts as a line even when empty, which parseLine accepts. The
    // loop still ends: for three characters without a newline, end is 3 and start becomes 4.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // The file is read in binary, so a Windows line ending leaves a carriage return that would
        // otherwise stick to the last word.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++number;
        if (auto error = parseLine(line, number)) {
            // Lines before the bad one have already been added; dropping them keeps a half-read
            // script from being applied.
            actions_.clear();
            answers_.clear();
            return error;
        }
        start = end + 1;
    }
    // Lines may name their frames in any order. The stable sort keeps the written order within a
    // frame, so a key's down and up at the same frame are applied as written, and apply can use a
    // binary search.
    std::stable_sort(actions_.begin(), actions_.end(),
        [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    text_ = text;
    return std::nullopt;
}

std::optional<ScriptError> HeadlessScript::parseLine(std::string_view line, std::int32_t number)
{
    const auto words = splitWords(line);
    if (words.empty()) {
        return std::nullopt;
    }
    if (words[0] == "at") {
        return parseAction(words, number);
    }
    if (words[0] == "answer") {
        return parseAnswer(words, number);
    }
    return syntax(number, "unknown directive " + TerminalText::quoted(words[0]) + " (at, answer)");
}

std::optional<ScriptError> HeadlessScript::parseAction(const std::vector<std::string_view>& words, std::int32_t number)
{
    if (words.size() < 3) {
        return syntax(number, "expected 'at FRAME WHAT ...'");
    }
    const auto frame = parseNumber(words[1], std::numeric_limits<std::uint32_t>::max());
    if (!frame) {
        return syntax(number, "bad iteration number " + TerminalText::quoted(words[1]));
    }
    ScriptAction action;
    action.frame = *frame;
    action.line = number;
    const std::string_view what = words[2];
    if (what == "key") {
        if (words.size() != 5) {
            return syntax(number, "expected 'at FRAME key NAME down|up'");
        }
        const auto key = fromScriptName(KeyNames, words[3]);
        if (!key) {
            return syntax(number, "unknown key " + TerminalText::quoted(words[3]) + " (" + nameList(KeyNames) + ")");
        }
        if (words[4] != "down" && words[4] != "up") {
            return syntax(number, "expected 'down' or 'up', not " + TerminalText::quoted(words[4]));
        }
        action.key = *key;
        action.type = words[4] == "down" ? ScriptActionType::KeyDown : ScriptActionType::KeyUp;
    } else if (what == "command") {
        if (words.size() != 4) {
            return syntax(number, "expected 'at FRAME command ID'");
        }
        // The limit of 65535 lets apply narrow the value to 16 bits without loss.
        const auto id = parseNumber(words[3], std::numeric_limits<std::uint16_t>::max());
        if (!id) {
            return syntax(number, "bad command id " + TerminalText::quoted(words[3]) + " (0 to 65535)");
        }
        action.type = ScriptActionType::Command;
        action.value = *id;
    } else if (what == "focus") {
        if (words.size() != 4 || (words[3] != "on" && words[3] != "off")) {
            return syntax(number, "expected 'at FRAME focus on|off'");
        }
        action.type = words[3] == "on" ? ScriptActionType::FocusOn : ScriptActionType::FocusOff;
    } else if (what == "stall") {
        if (words.size() != 4) {
            return syntax(number, "expected 'at FRAME stall MS'");
        }
        const auto ms = parseNumber(words[3], std::numeric_limits<std::uint32_t>::max());
        if (!ms) {
            return syntax(number, "bad stall " + TerminalText::quoted(words[3]));
        }
        action.type = ScriptActionType::Stall;
        action.value = *ms;
    } else {
        return syntax(number, "unknown action " + TerminalText::quoted(what) + " (key, command, focus, stall)");
    }
    actions_.push_back(action);
    return std::nullopt;
}

std::optional<ScriptError> HeadlessScript::parseAnswer(const std::vector<std::string_view>& words, std::int32_t number)
{
    if (words.size() < 2) {
        return syntax(number, "expected 'answer KIND ...'");
    }
    const std::string_view kindName = words[1];
    const auto kind = dialogKindFromName(kindName);
    if (!kind) {
        return syntax(number,
            "unknown dialog kind " + TerminalText::quoted(kindName) + " (info, regquery, register, sendgame, message)");
    }
    DialogAnswer answer{emptyReply(*kind), 0, number};
    std::vector<std::string_view> rest(words.begin() + 2, words.end());
    // The wait is taken off first because it would otherwise be treated as a field. Only the last
    // word qualifies; for wait=250 the digits start after the five characters of the prefix.
    if (!rest.empty() && rest.back().starts_with("wait=")) {
        const auto ms = parseNumber(rest.back().substr(5), std::numeric_limits<std::uint32_t>::max());
        if (!ms) {
            return syntax(number, "bad wait " + TerminalText::quoted(rest.back()));
        }
        answer.waitMilliseconds = *ms;
        rest.pop_back();
    }

    std::vector<std::string_view> buttonWords;
    for (const std::string_view word : rest) {
        // A word with = is a field and one without is a button. The split is at the first =, so a
        // value may itself contain one: login=a=b gives the name login and passes a=b on for
        // decoding.
        const auto eq = word.find('=');
        if (eq == std::string_view::npos) {
            buttonWords.push_back(word);
            continue;
        }
        const std::string_view name = word.substr(0, eq);
        std::optional<std::string>* field = formField(answer.reply, name);
        // Kinds without fields end here for every name, and so does a wait= that is not the last
        // word, which gets the extra hint.
        if (field == nullptr) {
            return syntax(number,
                "a " + std::string(kindName) + " answer has no field " + TerminalText::quoted(name) +
                    (name == "wait" ? " (wait= comes last)" : ""));
        }
        if (!buttonWords.empty()) {
            return syntax(number, "fields come before the buttons: " + TerminalText::quoted(word));
        }
        if (field->has_value()) {
            return syntax(number, "field " + TerminalText::quoted(name) + " given twice");
        }
        *field = decodeFieldText(word.substr(eq + 1));
    }

    if (buttonWords.empty()) {
        return syntax(number, "the answer names no button");
    }
    // The forms collect buttons straight into their reply, while the single-button kinds use these
    // local lists. The info list serves just to check the name, as no button is copied into the
    // InfoAnswer.
    std::optional<ScriptError> error;
    std::vector<InfoButton> info;
    std::vector<QuestionButton> question;
    std::vector<MessageAnswer> message;
    switch (*kind) {
    case DialogKind::Info: error = takeButtons(InfoButtonNames, buttonWords, kindName, number, info); break;
    case DialogKind::RegisterQuery:
        error = takeButtons(QuestionButtonNames, buttonWords, kindName, number, question);
        break;
    case DialogKind::Register:
        error = takeButtons(
            RegisterButtonNames, buttonWords, kindName, number, std::get<RegisterAnswer>(answer.reply).buttons);
        break;
    case DialogKind::SendGame:
        error = takeButtons(
            SendGameButtonNames, buttonWords, kindName, number, std::get<SendGameAnswer>(answer.reply).buttons);
        break;
    case DialogKind::Message: error = takeButtons(MessageButtonNames, buttonWords, kindName, number, message); break;
    }
    if (error) {
        return error;
    }
    const bool isForm = *kind == DialogKind::Register || *kind == DialogKind::SendGame;
    // A form may take several presses in turn. For the other kinds takeButtons has added one
    // button per word, so this check also guarantees that front() below has an element.
    if (!isForm && buttonWords.size() != 1) {
        return syntax(number, "a " + std::string(kindName) + " answer names exactly one button");
    }
    if (auto* box = std::get_if<QuestionAnswer>(&answer.reply)) {
        box->button = question.front();
    } else if (auto* messageBox = std::get_if<MessageBoxAnswer>(&answer.reply)) {
        messageBox->button = message.front();
    }
    answers_.push_back(std::move(answer));
    return std::nullopt;
}

void HeadlessScript::apply(
    std::uint32_t frame, HeadlessClock& clock, HeadlessKeySource& keys, HeadlessWindowHost& window) const
{
    apply(frame, clock, keys, [&window](const WindowEvent& event) { window.queue(event); });
}

void HeadlessScript::apply(std::uint32_t frame, HeadlessClock& clock, HeadlessKeySource& keys,
    const std::function<void(const WindowEvent&)>& queue) const
{
    // Finds the first action of this frame; the loop then plays the frame's actions in script
    // order. Actions of a frame for which apply is not called are skipped, and since nothing is
    // consumed, a second call for the same frame plays them again.
    auto it = std::lower_bound(
        actions_.begin(), actions_.end(), frame, [](const ScriptAction& a, std::uint32_t f) { return a.frame < f; });
    for (; it != actions_.end() && it->frame == frame; ++it) {
        switch (it->type) {
        case ScriptActionType::KeyDown: keys.press(it->key); break;
        case ScriptActionType::KeyUp: keys.release(it->key); break;
        case ScriptActionType::Command:
            queue(WindowEvent{WindowEventKind::Command, static_cast<std::uint16_t>(it->value)});
            break;
        // Losing the focus also queues a Deactivate event, after the keys have been told;
        // regaining it queues nothing.
        case ScriptActionType::FocusOff:
            keys.setFocus(false);
            queue(WindowEvent{WindowEventKind::Deactivate, 0});
            break;
        case ScriptActionType::FocusOn: keys.setFocus(true); break;
        case ScriptActionType::Stall: clock.advance(it->value); break;
        }
    }
}

} // namespace velsker

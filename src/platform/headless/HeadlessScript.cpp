/*
 * Turns a script's text into a list of actions sorted by iteration and a list of dialog answers in
 * script order, then plays the actions back. load() reads a file and passes it to parse(), which
 * hands the lines one by one to parseLine(); the first bad line ends the parse and empties both
 * lists. apply() looks up the actions of the iteration it is given and sends them to the key
 * source, the clock and an event queue. The answers are only collected here, for the caller to
 * read through answers().
 */
#include "platform/headless/HeadlessScript.h"

#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessKeySource.h"
#include "platform/headless/HeadlessWindowHost.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

namespace velsker {

namespace {

// Splits at spaces and tabs. The words are views into the line, so they are valid only as long as
// the text given to parse().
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
        // Tested only where a word starts: 'password=a#b' stays one word, while 'ok #b' ends after
        // 'ok'.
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

// Takes decimal digits only; a sign or an empty text gives no value. With a maximum of 65535,
// '65535' passes and '70000' does not.
std::optional<std::uint32_t> parseNumber(std::string_view text, std::uint32_t maximum)
{
    // Ten digits are enough for the largest 32-bit number, 4294967295, and reach at most
    // 9999999999, which fits the 64-bit value below. With the digits checked as well, from_chars
    // cannot fail, so its result is not looked at.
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

// The match is exact and in lower case, so 'Left' is unknown. A key added to this table also
// belongs in the list that parseLine() prints for an unknown key.
std::optional<Key> parseKey(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, Key>, 7> names{{
        {"left", Key::Left},
        {"right", Key::Right},
        {"up", Key::Up},
        {"down", Key::Down},
        {"space", Key::Space},
        {"enter", Key::Enter},
        {"f1", Key::F1},
    }};
    for (const auto& [text, key] : names) {
        if (text == name) {
            return key;
        }
    }
    return std::nullopt;
}

// A field's text: "%20" stands for a space.
std::string decodeText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Words are cut at spaces, so a field needs this to hold one: 'new%20game' becomes 'new
        // game'. A '%' followed by anything else is kept as it stands.
        if (text.substr(i, 3) == "%20") {
            out += ' ';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The result is always false, so a parser can set the error and give up in one return statement.
bool fail(std::string& error, std::int32_t line, const std::string& message)
{
    error = "line " + std::to_string(line) + ": " + message;
    return false;
}

} // namespace

bool HeadlessScript::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool HeadlessScript::parse(std::string_view text, std::string& error)
{
    actions_.clear();
    answers_.clear();
    std::int32_t number = 0;
    std::size_t start = 0;
    // An index equal to the size still counts, so the text after the last line end is a line too,
    // if only an empty one: 'a\n' gives 'a' and ''. On the last line end is the size, and end + 1
    // then stops the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // Scripts with CR LF line ends are accepted: without this the last word of a line would
        // keep the carriage return and match nothing.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++number;
        if (!parseLine(line, number, error)) {
            actions_.clear();
            answers_.clear();
            return false;
        }
        start = end + 1;
    }
    // apply() searches by frame and needs this order. The sort must be stable: a key's 'down' and
    // 'up' written for the same frame would otherwise be free to change places, leaving the key
    // pressed.
    std::stable_sort(actions_.begin(), actions_.end(),
        [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    text_ = text;
    return true;
}

// Adds at most one action or answer, and only after the whole line has been checked. A blank or
// comment line succeeds and adds nothing.
bool HeadlessScript::parseLine(std::string_view line, std::int32_t number, std::string& error)
{
    const auto words = splitWords(line);
    if (words.empty()) {
        return true;
    }
    auto wordText = [](std::string_view w) {
        std::string text(1, '\'');
        text.append(w);
        text += '\'';
        return text;
    };

    if (words[0] == "at") {
        if (words.size() < 3) {
            return fail(error, number, "expected 'at FRAME WHAT ...'");
        }
        const auto frame = parseNumber(words[1], std::numeric_limits<std::uint32_t>::max());
        if (!frame) {
            return fail(error, number, "bad iteration number " + wordText(words[1]));
        }
        ScriptAction action;
        action.frame = *frame;
        action.line = number;
        const std::string_view what = words[2];
        if (what == "key") {
            if (words.size() != 5) {
                return fail(error, number, "expected 'at FRAME key NAME down|up'");
            }
            const auto key = parseKey(words[3]);
            if (!key) {
                return fail(
                    error, number, "unknown key " + wordText(words[3]) + " (left, right, up, down, space, enter, f1)");
            }
            if (words[4] != "down" && words[4] != "up") {
                return fail(error, number, "expected 'down' or 'up', not " + wordText(words[4]));
            }
            action.key = *key;
            action.type = words[4] == "down" ? ScriptActionType::KeyDown : ScriptActionType::KeyUp;
        } else if (what == "command") {
            if (words.size() != 4) {
                return fail(error, number, "expected 'at FRAME command ID'");
            }
            // The 16-bit limit here is what lets apply() narrow the stored value to an event id
            // without loss.
            const auto id = parseNumber(words[3], std::numeric_limits<std::uint16_t>::max());
            if (!id) {
                return fail(error, number, "bad command id " + wordText(words[3]) + " (0 to 65535)");
            }
            action.type = ScriptActionType::Command;
            action.value = *id;
        } else if (what == "focus") {
            if (words.size() != 4 || (words[3] != "on" && words[3] != "off")) {
                return fail(error, number, "expected 'at FRAME focus on|off'");
            }
            action.type = words[3] == "on" ? ScriptActionType::FocusOn : ScriptActionType::FocusOff;
        } else if (what == "stall") {
            if (words.size() != 4) {
                return fail(error, number, "expected 'at FRAME stall MS'");
            }
            const auto ms = parseNumber(words[3], std::numeric_limits<std::uint32_t>::max());
            if (!ms) {
                return fail(error, number, "bad stall " + wordText(words[3]));
            }
            action.type = ScriptActionType::Stall;
            action.value = *ms;
        } else {
            return fail(error, number, "unknown action " + wordText(what) + " (key, command, focus, stall)");
        }
        actions_.push_back(action);
        return true;
    }

    if (words[0] == "answer") {
        if (words.size() < 2) {
            return fail(error, number, "expected 'answer KIND ...'");
        }
        const auto kind = dialogKindFromName(words[1]);
        if (!kind) {
            return fail(error, number,
                "unknown dialog kind " + wordText(words[1]) + " (info, regquery, register, sendgame, message)");
        }
        DialogAnswer answer;
        answer.kind = *kind;
        answer.line = number;
        std::vector<std::string_view> rest(words.begin() + 2, words.end());
        // The wait is taken off before the other words are read, and only from the end. 'answer
        // info ok wait=200' leaves 'ok' as the one remaining word and sets 200 milliseconds;
        // 'wait=' without a number is an error.
        if (!rest.empty() && rest.back().starts_with("wait=")) {
            const auto ms = parseNumber(rest.back().substr(5), std::numeric_limits<std::uint32_t>::max());
            if (!ms) {
                return fail(error, number, "bad wait " + wordText(rest.back()));
            }
            answer.waitMilliseconds = *ms;
            rest.pop_back();
        }

        std::vector<std::string_view> buttons;
        std::vector<std::string_view> allowed;
        switch (*kind) {
        case DialogKind::Info: allowed = {"ok"}; break;
        case DialogKind::RegisterQuery: allowed = {"yes", "no"}; break;
        case DialogKind::Register: allowed = {"ok", "cancel", "newuser"}; break;
        case DialogKind::SendGame: allowed = {"send", "cancel"}; break;
        case DialogKind::Message: allowed = {"yes", "no", "ok", "cancel"}; break;
        }
        // A form may take several buttons, kept in the order written, as in 'answer register
        // login=x newuser ok'. The other kinds take exactly one.
        const bool isForm = *kind == DialogKind::Register || *kind == DialogKind::SendGame;
        for (const std::string_view word : rest) {
            const auto eq = word.find('=');
            // The first '=' divides name from value, so a value may contain more of them:
            // 'password=a=b' gives 'a=b'.
            if (eq != std::string_view::npos) {
                const std::string_view name = word.substr(0, eq);
                // Points to the member of answer that this name fills for this kind of dialog, and
                // stays null when the kind has no such field.
                std::optional<std::string>* field = nullptr;
                if (*kind == DialogKind::Register && name == "login") {
                    field = &answer.login;
                } else if (*kind == DialogKind::Register && name == "password") {
                    field = &answer.password;
                } else if (*kind == DialogKind::SendGame && name == "from") {
                    field = &answer.from;
                } else if (*kind == DialogKind::SendGame && name == "to") {
                    field = &answer.to;
                }
                if (field == nullptr) {
                    // A 'wait=' that was the last word is already gone, so one found here stands
                    // too early, as in 'answer info wait=5 ok'; the message then adds the hint
                    // about its place.
                    return fail(error, number,
                        "a " + std::string(words[1]) + " answer has no field " + wordText(name) +
                            (name == "wait" ? " (wait= comes last)" : ""));
                }
                if (!buttons.empty()) {
                    return fail(error, number, "fields come before the buttons: " + wordText(word));
                }
                // An empty value such as 'login=' counts as given, unlike an absent field, so a
                // second 'login=' is refused after it too.
                if (field->has_value()) {
                    return fail(error, number, "field " + wordText(name) + " given twice");
                }
                *field = decodeText(word.substr(eq + 1));
                continue;
            }
            if (std::find(allowed.begin(), allowed.end(), word) == allowed.end()) {
                std::string list;
                for (const auto a : allowed) {
                    if (!list.empty()) {
                        list += ", ";
                    }
                    list.append(a);
                }
                return fail(error, number,
                    "a " + std::string(words[1]) + " dialog has no button " + wordText(word) + " (" + list + ")");
            }
            buttons.push_back(word);
        }
        if (buttons.empty()) {
            return fail(error, number, "the answer names no button");
        }
        if (!isForm && buttons.size() != 1) {
            return fail(error, number, "a " + std::string(words[1]) + " answer names exactly one button");
        }
        for (const auto b : buttons) {
            // The buttons become strings of their own here, because the views would not outlive
            // the text being parsed.
            answer.buttons.emplace_back(b);
        }
        answers_.push_back(std::move(answer));
        return true;
    }

    return fail(error, number, "unknown directive " + wordText(words[0]) + " (at, answer)");
}

void HeadlessScript::apply(
    std::uint32_t frame, HeadlessClock& clock, HeadlessKeySource& keys, HeadlessWindowHost& window) const
{
    apply(frame, clock, keys, [&window](const WindowEvent& event) { window.queue(event); });
}

void HeadlessScript::apply(std::uint32_t frame, HeadlessClock& clock, HeadlessKeySource& keys,
    const std::function<void(const WindowEvent&)>& queue) const
{
    // Finds the first action of this frame by binary search. No position is kept between calls: a
    // frame number that is passed over never has its actions carried out, and one given twice has
    // them carried out twice.
    auto it = std::lower_bound(
        actions_.begin(), actions_.end(), frame, [](const ScriptAction& a, std::uint32_t f) { return a.frame < f; });
    for (; it != actions_.end() && it->frame == frame; ++it) {
        switch (it->type) {
        case ScriptActionType::KeyDown: keys.press(it->key); break;
        case ScriptActionType::KeyUp: keys.release(it->key); break;
        case ScriptActionType::Command:
            queue(WindowEvent{WindowEventKind::Command, static_cast<std::uint16_t>(it->value)});
            break;
        // Losing the focus has two sides: the key source is told, and the window's reader gets a
        // Deactivate event. Gaining it only tells the key source, as WindowEventKind has no event
        // for becoming active.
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

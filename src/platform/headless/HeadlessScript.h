#pragma once
// A script for a headless run: what happens at the start of which main-loop
// iteration (keys, commands, focus, clock stalls) and how the modal dialogs
// are answered, one answer per dialog of a kind, in order. The format is
// described in docs/headless.md.

#include "platform/KeySource.h"
#include "platform/WindowHost.h"
#include "platform/headless/DialogKind.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velsker {

class HeadlessClock;
class HeadlessKeySource;
class HeadlessWindowHost;

enum class ScriptActionType : std::uint8_t { KeyDown, KeyUp, Command, FocusOff, FocusOn, Stall };

struct ScriptAction {
    std::uint32_t frame = 0;
    ScriptActionType type = ScriptActionType::Command;
    Key key = Key::Enter;
    // The command id or the stall in milliseconds.
    std::uint32_t value = 0;
    std::int32_t line = 0;
};

struct DialogAnswer {
    DialogKind kind = DialogKind::Info;
    // The buttons, in the order pressed: ok, cancel, yes, no, newuser, send.
    std::vector<std::string> buttons;
    // Typed into the form's fields; absent leaves a field as it opened.
    std::optional<std::string> login;
    std::optional<std::string> password;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::uint32_t waitMilliseconds = 0;
    std::int32_t line = 0;
};

class HeadlessScript {
public:
    // Parses a whole script. On failure error names the line and the fault
    // ("line 3: ...") and the script is left empty.
    bool parse(std::string_view text, std::string& error);
    // Reads and parses a file; error also covers a file that cannot be read.
    bool load(const std::string& path, std::string& error);

    // Carries out the actions of that iteration, in the script's order:
    // keys and focus go to the key source, focus loss and commands to the
    // window's queue, stalls to the clock.
    void apply(std::uint32_t frame, HeadlessClock& clock, HeadlessKeySource& keys, HeadlessWindowHost& window) const;
    // The same, with commands and focus losses handed to queue: a replay
    // in a real window.
    void apply(std::uint32_t frame, HeadlessClock& clock, HeadlessKeySource& keys,
        const std::function<void(const WindowEvent&)>& queue) const;

    const std::vector<ScriptAction>& actions() const { return actions_; }
    const std::vector<DialogAnswer>& answers() const { return answers_; }
    // The script's text as it was parsed.
    const std::string& text() const { return text_; }

private:
    bool parseLine(std::string_view line, std::int32_t number, std::string& error);

    // Sorted by frame; actions of one frame keep the script's order.
    std::vector<ScriptAction> actions_;
    std::vector<DialogAnswer> answers_;
    std::string text_;
};

} // namespace velsker

#pragma once
// A script for a headless run: what happens at the start of which main-loop
// iteration (keys, commands, focus, clock stalls) and how the modal dialogs
// are answered, one answer per dialog of a kind, in order. The format is
// described in docs/headless.md.

#include "platform/WindowHost.h"
#include "ports/headless/DialogAnswer.h"
#include "ports/headless/ScriptAction.h"
#include "ports/headless/ScriptError.h"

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

class HeadlessScript {
public:
    // The largest script file load reads.
    static constexpr std::uintmax_t MaxFileBytes = 64u << 20;

    // Parses a whole script. On failure the error names the line and the
    // fault, and the script is left empty.
    std::optional<ScriptError> parse(std::string_view text);
    // Reads and parses a regular file of at most MaxFileBytes.
    std::optional<ScriptError> load(const std::string& path);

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
    std::optional<ScriptError> parseLine(std::string_view line, std::int32_t number);
    std::optional<ScriptError> parseAction(const std::vector<std::string_view>& words, std::int32_t number);
    std::optional<ScriptError> parseAnswer(const std::vector<std::string_view>& words, std::int32_t number);

    // Sorted by frame; actions of one frame keep the script's order.
    std::vector<ScriptAction> actions_;
    std::vector<DialogAnswer> answers_;
    std::string text_;
};

} // namespace velsker

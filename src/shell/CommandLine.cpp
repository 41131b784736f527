/*
 * Turns the argument list into run options or one error value, and writes the help from the same
 * table. parse looks through the whole list for --headless, then goes through it again: it looks
 * up a name, collects its value, checks which program takes it and hands the value to apply. An
 * argument of the wrong form ends parsing at once, while an option of the other program is held
 * back until the list is done, so that help and version can still win. The error texts spell out
 * option names of their own, so a change to the table has to be carried over there.
 */
#include "shell/CommandLine.h"

#include "platform/TerminalText.h"
#include "shell/WindowScale.h"

#include <array>
#include <charconv>

namespace velsker {

namespace {

// The help of --scale names its range.
static_assert(WindowScale::Largest == 8, "the help of --scale says 1 to 8");

enum class OptionId : std::uint8_t {
    Headless,
    Frames,
    Screenshot,
    Record,
    Lang,
    Script,
    StateLog,
    Settings,
    Bot,
    ScoreServer,
    Replay,
    Scale,
    FullScreen,
    NoSound,
    Help,
    Version,
};

struct OptionEntry {
    OptionId id;
    std::string_view name;
    // Empty for an option without a value.
    std::string_view valueName;
    Programs programs;
    std::string_view description;
};

// The one table of options, in the order --help lists them.
constexpr std::array<OptionEntry, 16> Options{{
    {OptionId::Headless, "--headless", "", Programs::Both,
        "Run the headless program: from a script, with nothing shown or heard."},
    {OptionId::Frames, "--frames", "N", Programs::Both,
        "End after N frames (main-loop iterations); required headless."},
    {OptionId::Screenshot, "--screenshot", "K:FILE", Programs::Both,
        "After frame K, save a PNG file: the window as it shows, or headless the back buffer. May be given several "
        "times."},
    {OptionId::Record, "--record", "FILE", Programs::Both, "Write the game as a replay script when the run ends."},
    {OptionId::Lang, "--lang", "de|en", Programs::Both, "Texts in German or English for this run."},
    {OptionId::Script, "--script", "FILE", Programs::Headless, "What happens when: keys, commands, answers. Required."},
    {OptionId::StateLog, "--state-log", "FILE", Programs::Headless, "One JSON line per frame."},
    {OptionId::Settings, "--settings", "DIR", Programs::Headless,
        "Keep the settings in DIR (created if missing); without it a fresh temporary one."},
    {OptionId::Bot, "--bot", "", Programs::Headless, "The bot plays, after the script's own directives."},
    {OptionId::ScoreServer, "--score-server", "HOST[:PORT]", Programs::Headless,
        "Go online: register scores with this score server (the run then waits on the network)."},
    {OptionId::Replay, "--replay", "FILE", Programs::Desktop, "Watch a recorded game (a replay script) in the window."},
    {OptionId::Scale, "--scale", "N", Programs::Desktop, "Show the window's picture N times as large (1 to 8)."},
    {OptionId::FullScreen, "--fullscreen", "", Programs::Desktop, "Start in full screen."},
    {OptionId::NoSound, "--no-sound", "", Programs::Desktop, "Play no sound and no music."},
    {OptionId::Help, "--help", "", Programs::Both, "Show this help and end."},
    {OptionId::Version, "--version", "", Programs::Both, "Show the version and end."},
}};

// The short forms are swapped for the long name before the search, so the parser and its errors
// work with the table's name: -h ends up as --help. The result points into the constant table, or
// is null for an unknown name.
const OptionEntry* findOption(std::string_view name)
{
    if (name == "-h" || name == "-?") {
        name = "--help";
    } else if (name == "-v") {
        name = "--version";
    }
    for (const OptionEntry& entry : Options) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

bool takes(Programs programs, bool headless)
{
    // Both is 3, so it shares a bit with Desktop (1) and with Headless (2); a desktop option asked
    // for headless is 1 & 2, which is 0.
    const auto bit = static_cast<std::uint8_t>(headless ? Programs::Headless : Programs::Desktop);
    return (static_cast<std::uint8_t>(programs) & bit) != 0;
}

std::optional<std::uint32_t> parseCount(std::string_view text)
{
    // Ten digits are enough for 4294967295, and the largest ten-digit number, 9999999999, still
    // fits the 64-bit value, so from_chars cannot overflow and the check below decides. A sign, a
    // space or an empty text is refused; so are eleven digits, even with leading zeros.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<Screenshot> parseScreenshot(std::string_view text)
{
    const auto colon = text.find(':');
    // The first colon splits, so the path may hold more of them: 12:a:b.png is frame 12 and path
    // a:b.png. A colon in the last place leaves no path and is refused; one in the first place
    // leaves an empty frame, which parseCount refuses.
    if (colon == std::string_view::npos || colon + 1 >= text.size()) {
        return std::nullopt;
    }
    const auto frame = parseCount(text.substr(0, colon));
    if (!frame) {
        return std::nullopt;
    }
    return Screenshot{*frame, std::string(text.substr(colon + 1))};
}

// What a refused value should have been.
std::string_view wanted(std::string_view option)
{
    // Needs a branch for each option whose value apply can refuse; one without a branch would be
    // reported with the vague last text.
    if (option == "--frames") {
        return "a whole number";
    }
    if (option == "--screenshot") {
        return "K:FILE.png";
    }
    if (option == "--lang") {
        return "de or en";
    }
    if (option == "--scale") {
        return "a whole number from 1 to 8";
    }
    if (option == "--score-server") {
        return "HOST or HOST:PORT";
    }
    return "a value";
}

// Takes one option's value into the options; false when it is unusable.
bool apply(OptionId id, std::string_view value, CommandLine& line)
{
    RunOptions& o = line.options;
    switch (id) {
    case OptionId::Headless: o.headless = true; return true;
    case OptionId::Frames: {
        const auto n = parseCount(value);
        // A refused count leaves the field empty, even after an earlier good one; parse then
        // returns the error and drops the whole line, so its caller does not see this.
        o.frames = n;
        return n.has_value();
    }
    case OptionId::Screenshot: {
        const auto shot = parseScreenshot(value);
        if (shot) {
            o.screenshots.push_back(*shot);
        }
        return shot.has_value();
    }
    case OptionId::Record: o.recordPath = value; return true;
    case OptionId::Lang:
        if (value == "de" || value == "en") {
            o.language = value == "de" ? 0u : 1u;
            return true;
        }
        return false;
    case OptionId::Script: o.scriptPath = value; return true;
    case OptionId::StateLog: o.stateLogPath = value; return true;
    case OptionId::Settings: o.settingsDirectory = value; return true;
    case OptionId::Bot: o.bot = true; return true;
    case OptionId::ScoreServer: o.scoreServer = ServiceHost::parse(value); return o.scoreServer.has_value();
    case OptionId::Replay: o.replayPath = value; return true;
    case OptionId::Scale: {
        const auto n = parseCount(value);
        if (!n || *n < 1 || *n > static_cast<std::uint32_t>(WindowScale::Largest)) {
            return false;
        }
        o.scale = static_cast<std::int32_t>(*n);
        return true;
    }
    case OptionId::FullScreen: o.fullScreen = true; return true;
    case OptionId::NoSound: o.noSound = true; return true;
    case OptionId::Help: line.action = CommandLine::Action::Help; return true;
    case OptionId::Version:
        // Help wins in either order: after --help this test keeps it, and after --version the Help
        // case overwrites it.
        if (line.action != CommandLine::Action::Help) {
            line.action = CommandLine::Action::Version;
        }
        return true;
    }
    return false;
}

// A description as lines of at most 80 columns, indented.
std::string wrapped(const std::string& words)
{
    // The line is filled word by word, with the indent counted in its length. A line of 70 columns
    // takes a word of 9 (70 + 1 + 9 = 80) but not one of 10.
    constexpr std::size_t Indent = 6;
    constexpr std::size_t Width = 80;
    std::string text;
    std::string line(Indent, ' ');
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        if (end == std::string::npos) {
            end = words.size();
        }
        const std::string_view word = std::string_view(words).substr(start, end - start);
        // The first test keeps a word longer than the 74 free columns from pushing out a blank
        // line; such a word gets a line of its own and runs past the width.
        if (line.size() > Indent && line.size() + 1 + word.size() > Width) {
            text += line + '\n';
            line.assign(Indent, ' ');
        }
        if (line.size() > Indent) {
            line += ' ';
        }
        line += word;
        start = end + 1;
    }
    return text + line + '\n';
}

} // namespace

std::string CommandLineError::text() const
{
    switch (fault) {
    case CommandLineFault::UnknownOption: return "unknown option " + TerminalText::quoted(option);
    case CommandLineFault::MissingValue: return option + " needs a value";
    case CommandLineFault::UnwantedValue: return option + " takes no value";
    case CommandLineFault::BadValue:
        return option + " needs " + std::string(wanted(option)) + ", not " + TerminalText::quoted(value);
    case CommandLineFault::OtherProgram:
        // The four names are the table's desktop options; whatever else is refused this way must
        // be a headless one, so a new desktop option has to be added here too.
        return option +
            (option == "--replay" || option == "--scale" || option == "--fullscreen" || option == "--no-sound"
                    ? " is for the game in its window, not the headless program"
                    : " is for the headless program: pass --headless");
    case CommandLineFault::Missing: return option + (option == "--script" ? " FILE" : " N") + " is missing";
    case CommandLineFault::UnexpectedArgument: return "unexpected argument " + TerminalText::quoted(option);
    }
    return "unusable command line";
}

std::variant<CommandLine, CommandLineError> CommandLine::parse(const std::vector<std::string>& arguments)
{
    // Which program runs decides which options it takes, wherever
    // --headless stands.
    bool headless = false;
    for (const std::string& argument : arguments) {
        // The match is exact: --headless=1 does not choose the headless program, and the second
        // pass refuses it as an unwanted value.
        headless = headless || argument == "--headless";
    }

    CommandLine line;
    const OptionEntry* refused = nullptr; // the first option of the other program
    std::int32_t refusedAt = -1;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Kept before i can move on to a value, so a bad value is reported at its option: for
        // --frames x the position is 0, not 1.
        const auto position = static_cast<std::int32_t>(i);
        // A lone - and an empty argument count as positional, and the program takes none.
        if (!argument.starts_with("-") || argument == "-") {
            return CommandLineError{CommandLineFault::UnexpectedArgument, position, argument, {}};
        }
        const auto equals = argument.find('=');
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const OptionEntry* entry = findOption(name);
        if (entry == nullptr) {
            return CommandLineError{CommandLineFault::UnknownOption, position, std::string(name), {}};
        }
        const std::string option(entry->name);
        std::string value;
        if (entry->valueName.empty()) {
            if (equals != std::string::npos) {
                return CommandLineError{CommandLineFault::UnwantedValue, position, option, argument.substr(equals + 1)};
            }
        } else if (equals != std::string::npos) {
            // Cut at the first equals sign, so --record=a=b gives a=b. --record= gives an empty
            // value, which for a path is the same as leaving the option out.
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is the value whatever it looks like, a leading dash included, and
            // the loop then skips it.
            value = arguments[++i];
        } else {
            return CommandLineError{CommandLineFault::MissingValue, position, option, {}};
        }
        // The value has been taken off the list by now but is not checked. Going on instead of
        // returning lets --scale 2 --headless --help show the help, and lets a later unknown
        // option or bad value be reported first.
        if (!takes(entry->programs, headless)) {
            if (refused == nullptr) {
                refused = entry;
                refusedAt = position;
            }
            continue;
        }
        if (!apply(entry->id, value, line)) {
            return CommandLineError{CommandLineFault::BadValue, position, option, value};
        }
    }
    // Tested before the held-back option and the required ones, so --headless --help works without
    // a script.
    if (line.action != Action::Run) {
        return line;
    }
    if (refused != nullptr) {
        return CommandLineError{CommandLineFault::OtherProgram, refusedAt, std::string(refused->name), {}};
    }
    line.options.headless = headless;
    if (headless && line.options.scriptPath.empty()) {
        return CommandLineError{CommandLineFault::Missing, -1, "--script", {}};
    }
    if (headless && !line.options.frames) {
        return CommandLineError{CommandLineFault::Missing, -1, "--frames", {}};
    }
    return line;
}

std::string_view CommandLine::headlessUsage()
{
    return "usage: velsker-vidurezar --headless --script FILE --frames N [--state-log FILE.jsonl]\n"
           "       [--screenshot K:FILE.png]... [--settings DIR] [--bot] [--record FILE]\n"
           "       [--lang de|en] [--score-server HOST[:PORT]]\n";
}

std::string CommandLine::help()
{
    std::string text = "Usage: velsker-vidurezar [OPTION]...\n"
                       "       velsker-vidurezar --headless --script FILE --frames N [OPTION]...\n"
                       "A bartender behind four counters: serve the guests, catch the empties.\n\n"
                       "Options (for the game in its window, the headless program, or both):\n";
    for (const OptionEntry& entry : Options) {
        std::string left = "  " + std::string(entry.name);
        if (!entry.valueName.empty()) {
            left += ' ';
            left += entry.valueName;
        }
        const char* who = entry.programs == Programs::Both ? "both"
            : entry.programs == Programs::Headless         ? "headless"
                                                           : "window";
        // The tag is part of the wrapped text, so it counts towards the 80 columns.
        text += left + '\n' + wrapped('[' + std::string(who) + "] " + std::string(entry.description));
    }
    text += "\nKeys in the game's window:\n"
            "  Space             start a game, serve\n"
            "  Up, Down          change counters\n"
            "  F1                new game\n"
            "  F11, Alt+Enter    full screen; Esc leaves it\n"
            "  Alt, F10          the menu bar\n"
            "  Ctrl+Q            quit\n";
    return text;
}

} // namespace velsker

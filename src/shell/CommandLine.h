#pragma once
// The program's command line: one table of options for both programs (the
// game in its window and the headless program, chosen by --headless), one
// parser and one options type. Each option says which program takes it; an
// option given to the other program is refused by name. Errors are values
// that say what went wrong and at which argument.

#include "online/ServiceHosts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velsker {

// Which program takes an option: a bit each.
enum class Programs : std::uint8_t { Desktop = 1, Headless = 2, Both = 3 };

// After main-loop iteration K, a picture into a PNG file: headless, the back
// buffer in the scene's colours; on the desktop, the window as it shows.
struct Screenshot {
    std::uint32_t frame = 0;
    std::string path;
};

struct RunOptions {
    bool headless = false;

    // Both programs.
    // Ends the run after this many main-loop iterations.
    std::optional<std::uint32_t> frames;
    std::vector<Screenshot> screenshots;
    // Where the game is written as a script when the run ends.
    std::string recordPath;
    // 0 German, 1 English, for this run only.
    std::optional<std::uint32_t> language;

    // The headless program.
    std::string scriptPath;
    std::string stateLogPath;
    std::string settingsDirectory;
    // The bot plays: before every iteration it presses the arrow keys and
    // space as it sees fit, after the script's own directives.
    bool bot = false;
    // The score server of this run; with it the headless program goes
    // online, without it every request fails as with no network library.
    std::optional<ServiceHost> scoreServer;

    // The desktop program.
    std::string replayPath;
    // Whole-number scale of the windowed picture; none: the setting, or
    // what fits the screen.
    std::optional<std::int32_t> scale;
    bool fullScreen = false;
    bool noSound = false;
};

enum class CommandLineFault : std::uint8_t {
    UnknownOption,
    MissingValue,
    UnwantedValue,
    BadValue,
    OtherProgram, // an option of the other program
    Missing, // a required option is absent
    UnexpectedArgument,
};

struct CommandLineError {
    CommandLineFault fault = CommandLineFault::UnknownOption;
    // The argument's position after the program's name (0 first), or -1
    // for a required option that is absent.
    std::int32_t position = -1;
    // The option as its table names it ("--frames"), or the argument as
    // given for an unknown option or an unexpected argument.
    std::string option;
    // The value that was refused.
    std::string value;

    // The message, e.g. "--frames needs a whole number, not 'x'"; what it
    // quotes of the arguments has its control bytes escaped.
    std::string text() const;
    bool operator==(const CommandLineError&) const = default;
};

struct CommandLine {
    enum class Action : std::uint8_t { Run, Help, Version };
    Action action = Action::Run;
    RunOptions options;

    // Reads the arguments after the program's name. "--name value" and
    // "--name=value" are both taken; a repeated option's last value wins,
    // except --screenshot, which adds one each time.
    static std::variant<CommandLine, CommandLineError> parse(const std::vector<std::string>& arguments);

    // The usage text: both programs' forms and every option with the
    // programs that take it.
    static std::string help();
    // The headless program's usage lines, shown with its errors.
    static std::string_view headlessUsage();
};

} // namespace velsker

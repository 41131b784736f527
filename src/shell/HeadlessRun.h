#pragma once
// The program run from a script with nothing shown or heard: start-up, a
// given number of main-loop iterations on a virtual clock, shutdown; with a
// state log line after every iteration and screenshots of chosen ones.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace velsker {

struct SystemServices;

struct HeadlessOptions {
    std::string scriptPath;
    std::uint32_t frames = 0;
    std::string stateLogPath;
    struct Screenshot {
        std::uint32_t frame = 0;
        std::string path;
    };
    std::vector<Screenshot> screenshots;
    std::string settingsDirectory;
    // The bot plays: before every iteration it presses the arrow keys and
    // space as it sees fit, after the script's own directives.
    bool bot = false;
    // Writes the script again, with every key the bot pressed and released,
    // so that the game can be replayed without the bot.
    std::string recordPath;

    // Reads the arguments after the program's name; error says what is wrong.
    static std::optional<HeadlessOptions> parse(const std::vector<std::string>& arguments, std::string& error);
};

class HeadlessRun {
public:
    // 0 on success, 2 for a script or option that cannot be used, 1 when
    // an output file cannot be written. Messages go to errors.
    static int run(const HeadlessOptions& options, std::ostream& errors, const SystemServices& services);
};

} // namespace velsker

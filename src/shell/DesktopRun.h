#pragma once
// The program on the desktop: the command line, the adapters (the window,
// keys, dialogs and settings file on Qt; the real clock), and the main loop
// until the window asks to quit. A replay drives the game from a script
// instead of the keyboard; a recording writes the game as one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velsker {

struct DesktopOptions {
    bool fullScreen = false;
    // Whole-number scale of the windowed picture; none: the setting, or
    // what fits the screen.
    std::optional<std::int32_t> scale;
    // 0 German, 1 English, for this run only.
    std::optional<std::uint32_t> language;
    bool noSound = false;
    std::string recordPath;
    std::string replayPath;
    // Ends the program after this many main-loop iterations.
    std::optional<std::uint32_t> frames;
    // After iteration K, the window as it shows as a PNG file.
    struct Screenshot {
        std::uint32_t frame = 0;
        std::string path;
    };
    std::vector<Screenshot> screenshots;
};

class DesktopRun {
public:
    // The largest scale at which the window takes at most a third of the
    // screen's width and height, and at least 1.
    static std::int32_t defaultScale(std::int32_t screenWidth, std::int32_t screenHeight);

    // Parses the command line (--help and --version print and return 0)
    // and runs the game. 2 for unusable options or an unusable replay
    // script, 1 when a file cannot be written, otherwise 0.
    static int main(int argc, char** argv);

    static int run(const DesktopOptions& options);
};

} // namespace velsker

#pragma once
// The program on the desktop: the adapters (the window, keys, dialogs and
// settings file on Qt; the sound on SDL; the real clock) and the session
// loop until the window asks to quit. A replay drives the game from a
// script instead of the keyboard; a recording writes the game as one.
// The window's scale is the one asked for (--scale, else the "scale"
// setting), reduced to what fits the screen's available area with a word
// on stderr; without one, the largest at which the picture and buttons take
// at most 60 % of that area's width and height (WindowScale).

#include <cstdint>

namespace velsker {

class HeadlessScript;
struct RunOptions;
struct SystemServices;

class DesktopRun {
public:
    // Opens the display and runs the game with options the command line
    // gave. 2 for a replay script that cannot be used, 1 when a screenshot
    // or the recording cannot be written, otherwise 0.
    static int main(int argc, char** argv, const RunOptions& options, const SystemServices& services);

    // The same with the display open and the replay script, if any, read.
    static int run(const RunOptions& options, const HeadlessScript& script, const SystemServices& services);
};

} // namespace velsker

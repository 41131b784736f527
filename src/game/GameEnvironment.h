#pragma once
// What the game needs from outside itself, handed to it in one place by the
// program's entry point: the clock, the input devices, the sound device, the
// window (for commands and the palette), the tune player and the shell's
// flags and play-time counters.

#include "platform/MusicControl.h"

#include <cstdint>

namespace velsker {

class Clock;
class Keyboard;
class Mouse;
class Palette;
class SoundDevice;

// Shell state the game reads every frame (the two flags) or accumulates
// (the play times, in milliseconds, unsigned and wrapping).
struct ShellState {
    bool musicOn = true;
    bool soundEffectsOn = true;
    std::uint32_t gamePlayTime = 0;
    std::uint32_t runPlayTime = 0;
};

// The main window as the game sees it.
class GameHost {
public:
    virtual ~GameHost() = default;
    // Writes the window's one-slot pending command; a later one replaces it.
    virtual void postCommand(std::uint16_t id) = 0;
    // The palette of the scene drawn in this frame; it outlives the game.
    virtual void setPaletteSource(const Palette* palette) = 0;
};

struct GameEnvironment {
    Clock& clock;
    Keyboard& keyboard;
    Mouse& mouse;
    SoundDevice& sound;
    GameHost& host;
    MusicControl& music;
    ShellState& shell;
};

} // namespace velsker

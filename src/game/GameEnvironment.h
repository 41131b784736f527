#pragma once
// What the game needs from outside itself, handed to it in one place by the
// program's entry point: the clock, the input devices, the sound device, the
// window (for commands and the palette), the tune player and the sound
// switches and play-time counters.

#include "game/SoundAndPlayTime.h"

#include "platform/MusicControl.h"

#include <cstdint>

namespace velsker {

class Clock;
class Keyboard;
class Mouse;
class Palette;
class SoundDevice;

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
    SoundAndPlayTime& soundAndPlayTime;
};

} // namespace velsker

#pragma once
// Game-wide state shared by the game, the bartender, the guests and the
// glasses. The objects TheBartender and ScoreDisplay point to are made and
// destroyed by BarGame; the rest lives for the whole program.

#include "graphics/ProtectedCounter.h"

#include <cstdint>

namespace velsker {

class Bartender;
class Clock;
class NumberDisplay;
class SoundDevice;

extern Bartender* TheBartender;
// The score, drawn as digits.
extern NumberDisplay* ScoreDisplay;
// Set by a warning event; while set nothing moves.
extern int FreezeFlag;
// Clock reading in ms at the (re)start of the level.
extern ProtectedCounter LevelStartTime;

// The sound effects of the game.
inline constexpr std::uint16_t LevelClearedSound = 228;
inline constexpr std::uint16_t WarningSound = 229;
inline constexpr std::uint16_t LaunchSound = 230;

// The clock and the sound device the objects of the game use; handed to
// the bartender, the guests and the glasses when they are made.
struct GameServices {
    Clock& clock;
    SoundDevice& sound;
};

} // namespace velsker

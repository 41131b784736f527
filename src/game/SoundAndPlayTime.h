#pragma once
// The player's sound switches, which the game reads every frame, and the
// play times it counts up (milliseconds, unsigned and wrapping). The
// program keeps them, sets the switches from its menu and stores the play
// time in the settings.

#include <cstdint>

namespace velsker {

struct SoundAndPlayTime {
    bool musicOn = true;
    bool soundEffectsOn = true;
    std::uint32_t gamePlayTime = 0;
    std::uint32_t runPlayTime = 0;
};

} // namespace velsker

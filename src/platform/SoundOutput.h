#pragma once
// One-shot playing of the program's WAVE resources.

#include <cstdint>

namespace velsker {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the WAVE resource with that identifier without waiting;
    // starting a sound stops the one still playing.
    virtual void play(std::uint16_t waveId) = 0;
    // True when a wave output device exists (probed once at start-up).
    virtual bool deviceAvailable() = 0;
};

} // namespace velsker

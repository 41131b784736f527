#pragma once
// One-shot playing of the program's WAVE resources, and how opening the
// sound device went when the program started.

#include <cstdint>

namespace velsker {

// Why the sound device could not be opened, in the terms of the wave
// output the game was written for.
enum class WaveDeviceError : std::uint8_t {
    None, // the device is open
    Allocated, // the device is in use by another program
    BadDeviceId, // the device asked for does not exist
    NoDriver, // there is no sound device at all
    NoMemory,
    BadFormat, // the device refuses every format offered
    Sync,
    Other, // any other failure; the game shows nothing for it
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the WAVE resource with that identifier without waiting;
    // starting a sound stops the one still playing.
    virtual void play(std::uint16_t waveId) = 0;
    // How opening the device went; asked once, at start-up.
    virtual WaveDeviceError deviceError() = 0;
};

} // namespace velsker

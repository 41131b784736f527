#pragma once
// A sound output where nothing is heard: every effect is dropped, and the
// device counts as opened, so start-up shows no failure.

#include "platform/SoundOutput.h"

namespace velsker {

class NullSoundOutput : public SoundOutput {
public:
    void play(std::uint16_t) override {}
    WaveDeviceError deviceError() override { return WaveDeviceError::None; }
};

} // namespace velsker

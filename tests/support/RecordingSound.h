#pragma once
// A sound output that plays nothing, keeps the id of every effect it was
// asked to play, and reports whatever device error the test sets.

#include "platform/SoundOutput.h"

#include <cstdint>
#include <vector>

namespace velsker::test {

class RecordingSound : public SoundOutput {
public:
    void play(std::uint16_t waveId) override { played.push_back(waveId); }
    WaveDeviceError deviceError() override { return error; }
    WaveDeviceError error = WaveDeviceError::None;
    std::vector<std::uint16_t> played;
};

} // namespace velsker::test

#pragma once
// A synthesiser as the stream scheduler plays it: short MIDI messages, and
// frames rendered between them.

#include <cstdint>

namespace velsker {

class StreamSynth {
public:
    virtual ~StreamSynth() = default;
    // A short MIDI message: the status with its channel, two data bytes.
    virtual void message(int status, int first, int second) = 0;
    // Writes frames of interleaved stereo at the stream's rate.
    virtual void renderFrames(float* stereo, int frames) = 0;
};

} // namespace velsker

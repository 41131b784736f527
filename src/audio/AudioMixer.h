#pragma once
// What a sound device's callback renders: the tune, the effects added over
// it a little lower, and a soft limiter over the sum. The effects are
// mastered near full scale on their own, so added at full level to a loud
// bar of the tune they would pass it; the effect gain gives them headroom,
// and the limiter keeps what is left of a collision inside full scale:
// below the knee it leaves the mix untouched, above it bends the peaks
// smoothly towards full scale instead of letting them clip.
//
// Called where the device renders; it neither allocates nor waits.

#include "audio/AudioSource.h"

#include <array>

namespace velsker {

class AudioMixer {
public:
    // The effects' level against the tune's (about -1 dB).
    static constexpr float EffectGain = 0.89f;
    // Where the limiter starts to bend the peaks (about -1.4 dBFS).
    static constexpr float Knee = 0.85f;

    // The sources, mixed in this order; either may be null (silence). They
    // must outlive the mixer, or be replaced while the device is held off.
    void setSources(AudioSource* music, AudioSource* effects);

    // Writes frames of interleaved stereo.
    void render(float* stereo, int frames);

    // A sample through the limiter: itself up to the knee, above it a
    // smooth curve that never passes full scale.
    static float limit(float sample);

private:
    // Frames of effects rendered at a time, before they are added.
    static constexpr int ChunkFrames = 256;

    AudioSource* music_ = nullptr;
    AudioSource* effects_ = nullptr;
    std::array<float, 2 * ChunkFrames> effectChunk_{};
};

} // namespace velsker

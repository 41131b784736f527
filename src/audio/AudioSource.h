#pragma once
// Something that sounds in the audio device's callback: it writes or adds
// interleaved stereo float samples at the device's rate. Called where the
// device renders (its audio thread with the device locked, or the page's
// audio callback), so it must not allocate or wait.

namespace velsker {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Writes frames (overwriting what is there) when replace is set,
    // otherwise adds to what is there.
    virtual void render(float* stereo, int frames, bool replace) = 0;
};

} // namespace velsker

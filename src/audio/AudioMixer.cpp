#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace velsker {

void AudioMixer::setSources(AudioSource* music, AudioSource* effects)
{
    music_ = music;
    effects_ = effects;
}

float AudioMixer::limit(float sample)
{
    const float size = std::fabs(sample);
    if (!(size > Knee))
        return sample;
    // tanh has slope 1 at 0, so the curve joins the straight part without
    // a kink, and it stays below 1, so the sum stays below full scale.
    const float room = 1.0f - Knee;
    const float bent = Knee + room * std::tanh((size - Knee) / room);
    return std::copysign(std::min(bent, 1.0f), sample);
}

void AudioMixer::render(float* stereo, int frames)
{
    if (music_)
        music_->render(stereo, frames, true);
    else
        std::fill(stereo, stereo + 2 * frames, 0.0f);
    if (effects_) {
        for (int done = 0; done < frames; done += ChunkFrames) {
            const int run = std::min(ChunkFrames, frames - done);
            effects_->render(effectChunk_.data(), run, true);
            float* out = stereo + 2 * done;
            for (int i = 0; i < 2 * run; ++i)
                out[i] += EffectGain * effectChunk_[static_cast<std::size_t>(i)];
        }
    }
    for (int i = 0; i < 2 * frames; ++i)
        stereo[i] = limit(stereo[i]);
}

} // namespace velsker

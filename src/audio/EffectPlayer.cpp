/*
 * Mixes one current effect and one fading effect into a stereo buffer. play packs a sequence
 * number and a wave index into one atomic word, and render compares the sequence with the last one
 * served to notice a new request. The voices point into waves_, so setWaves must not run while
 * they sound.
 */
#include "audio/EffectPlayer.h"

#include <algorithm>
#include <utility>

namespace velsker {

EffectPlayer::EffectPlayer(int rate, Waves waves, WaveDeviceError error)
    : error_(error)
{
    setWaves(rate, std::move(waves));
}

EffectPlayer::EffectPlayer(WaveDeviceError error)
    : error_(error)
    , waves_(WaveCount)
{
}

void EffectPlayer::setWaves(int rate, Waves waves)
{
    waves_ = std::move(waves);
    waves_.resize(WaveCount);
    // At 44100 Hz this is 176 frames; at least 1 keeps mixVoice from dividing by zero.
    fadeFrames_ = std::max(1, rate * FadeMilliseconds / 1000);
    // Effects asked for before the device could sound are not heard late.
    served_ = request_.load(std::memory_order_acquire) >> 8;
}

const std::vector<float>& EffectPlayer::samples(std::uint16_t waveId) const
{
    if (waveId < FirstWave || waveId > LastWave)
        return none_;
    return waves_[waveId - FirstWave];
}

void EffectPlayer::play(std::uint16_t waveId)
{
    if (waveId < FirstWave || waveId > LastWave)
        return;
    // The new sequence makes a repeat of the same wave count as a request. Of several calls
    // between two renders only the last is heard.
    const std::uint32_t sequence = (request_.load(std::memory_order_relaxed) >> 8) + 1;
    request_.store(sequence << 8 | static_cast<std::uint32_t>(waveId - FirstWave), std::memory_order_release);
}

WaveDeviceError EffectPlayer::deviceError()
{
    return error_;
}

void EffectPlayer::mixVoice(Voice& voice, float* stereo, int frames, bool fading)
{
    if (!voice.samples)
        return;
    const std::vector<float>& samples = *voice.samples;
    for (int i = 0; i < frames && voice.position < samples.size(); ++i) {
        float value = samples[voice.position++];
        if (fading) {
            if (voice.fadeLeft <= 0) {
                voice.samples = nullptr;
                return;
            }
            value *= static_cast<float>(voice.fadeLeft--) / static_cast<float>(fadeFrames_);
        }
        stereo[2 * i] += value;
        stereo[2 * i + 1] += value;
    }
    if (voice.position >= samples.size())
        voice.samples = nullptr;
}

void EffectPlayer::render(float* stereo, int frames, bool replace)
{
    if (replace)
        std::fill(stereo, stereo + 2 * frames, 0.0f);
    const std::uint32_t request = request_.load(std::memory_order_acquire);
    if ((request >> 8) != served_) {
        served_ = request >> 8;
        // One voice: what plays now fades out, the new one starts.
        fading_ = current_;
        // The copy keeps its position, so the fade continues from where the cut came. A voice
        // still fading from an earlier cut is dropped.
        fading_.fadeLeft = fadeFrames_;
        current_ = Voice{&waves_[request & 0xFF], 0, 0};
    }
    mixVoice(fading_, stereo, frames, true);
    mixVoice(current_, stereo, frames, false);
}

} // namespace velsker

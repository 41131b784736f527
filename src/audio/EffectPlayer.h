#pragma once
// The sound effects: the program's WAVE resources, already converted by
// the platform to the device's rate (with a band-limited resampler, so the
// 8 kHz samples neither alias nor click), played on one voice. A new effect
// cuts the one still playing; the cut one fades out over a few milliseconds
// instead of stopping dead, which would click.
//
// play is called on the main thread and only posts a request; the thread
// that renders picks it up, so neither waits for the other.

#include "audio/AudioSource.h"
#include "platform/SoundOutput.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace velsker {

class EffectPlayer : public AudioSource, public SoundOutput {
public:
    // The game's three effects.
    static constexpr std::uint16_t FirstWave = 228;
    static constexpr std::uint16_t LastWave = 230;
    static constexpr std::size_t WaveCount = LastWave - FirstWave + 1;
    // How long a cut effect takes to fade out.
    static constexpr int FadeMilliseconds = 4;

    // Mono samples at the device's rate, one list per effect from
    // FirstWave on; an empty list is an effect that cannot be heard.
    using Waves = std::vector<std::vector<float>>;

    // The effects at the device's rate, and how opening the device went.
    EffectPlayer(int rate, Waves waves, WaveDeviceError error);
    // A device that is not open yet: silent until setWaves.
    explicit EffectPlayer(WaveDeviceError error);

    // The effects once the device is open; called before it first renders.
    void setWaves(int rate, Waves waves);

    void play(std::uint16_t waveId) override;
    WaveDeviceError deviceError() override;
    void render(float* stereo, int frames, bool replace) override;

    // The converted samples of a wave (mono), empty when unknown.
    const std::vector<float>& samples(std::uint16_t waveId) const;

private:
    struct Voice {
        const std::vector<float>* samples = nullptr;
        std::size_t position = 0;
        int fadeLeft = 0; // > 0 while fading out
    };

    void mixVoice(Voice& voice, float* stereo, int frames, bool fading);

    WaveDeviceError error_;
    Waves waves_;
    std::vector<float> none_;
    int fadeFrames_ = 1;
    // The latest request: a sequence number (high bits) and the wave's
    // index (low 8 bits).
    std::atomic<std::uint32_t> request_{0};
    std::uint32_t served_ = 0;
    Voice current_;
    Voice fading_;
};

} // namespace velsker

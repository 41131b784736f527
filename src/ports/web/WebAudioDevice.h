#pragma once
// The one sound device in the browser: Web Audio, started by the page
// (velsker-audio.js) on the first key press or click, as browsers allow.
// The page converts the three effects once to the context's rate with the
// browser's decoder and resampler, and its audio callback calls
// velsker_audio_render, which mixes the tune and the effects over it with
// the desktop's mixer.
//
// A page without Web Audio is a system without a sound driver, reported at
// start-up; audio that fails when it starts is reported once, later
// (lateFailure).

#include "audio/AudioMixer.h"
#include "audio/EffectPlayer.h"
#include "platform/SoundOutput.h"
#include "ports/web/WebMidiOutput.h"

#include <cstdint>
#include <span>
#include <vector>

namespace velsker {

class WebAudioDevice {
public:
    // The most frames one callback asks for.
    static constexpr int MaxFrames = 16384;

    WebAudioDevice();
    ~WebAudioDevice();
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    // The device of the running program, for the page's calls.
    static WebAudioDevice* current();

    EffectPlayer& effects() { return effects_; }
    WebMidiOutput& midi() { return midi_; }
    // True once, after the audio failed to start.
    bool lateFailure();

    // The page's side. A WAVE resource's bytes (index from the first
    // effect on), empty when there is none.
    std::span<const std::uint8_t> wave(int index) const;
    // Room for an effect's converted samples.
    float* waveSamples(int index, int frames);
    // The audio runs at that rate from now on; the converted effects take
    // effect. Returns the mix buffer.
    float* begin(int rate);
    // Renders frames (at most MaxFrames) into the mix buffer.
    float* render(int frames);
    void fail();

private:
    WaveDeviceError probe();

    EffectPlayer effects_;
    WebMidiOutput midi_;
    AudioMixer mixer_;
    EffectPlayer::Waves converted_;
    std::vector<float> mix_;
    bool started_ = false;
    bool failed_ = false;
    bool failureReported_ = false;
};

} // namespace velsker

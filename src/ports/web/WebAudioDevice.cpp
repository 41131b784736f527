/*
 * Connects the page's audio code to the program's mixer. A constructed device registers itself as
 * the current one, and the extern "C" calls at the end forward to it, answering null or 0 when
 * there is none. The page takes the WAVE bytes, fills sample buffers obtained from waveSamples,
 * then calls begin, which hands them to the effect player; until then render yields silence. A
 * failure reported by the page is kept until lateFailure passes it on.
 */
#include "ports/web/WebAudioDevice.h"

#include "platform/ResourceTable.h"

#include <emscripten.h>

#include <algorithm>

namespace velsker {

namespace {

WebAudioDevice* currentDevice = nullptr;

// clang-format off
EM_JS(int, velsker_audio_attach, (), {
    return Module.velskerAudio.attach() ? 1 : 0;
});
// clang-format on

} // namespace

WebAudioDevice::WebAudioDevice()
    : effects_(probe())
    , converted_(EffectPlayer::WaveCount)
    , mix_(static_cast<std::size_t>(MaxFrames) * 2)
{
    // The mixer is given the addresses of two members; they stay valid because the device can be
    // neither copied nor assigned.
    mixer_.setSources(&midi_, &effects_);
    currentDevice = this;
}

WebAudioDevice::~WebAudioDevice()
{
    // A device constructed later has taken the pointer over and keeps it when this one goes.
    if (currentDevice == this)
        currentDevice = nullptr;
}

WebAudioDevice* WebAudioDevice::current()
{
    return currentDevice;
}

WaveDeviceError WebAudioDevice::probe()
{
    // The page waits for the first key press or click to start the audio.
    return velsker_audio_attach() != 0 ? WaveDeviceError::None : WaveDeviceError::NoDriver;
}

bool WebAudioDevice::lateFailure()
{
    // failed_ stays set, so the second flag is what limits the true answer to a single call.
    if (!failed_ || failureReported_)
        return false;
    failureReported_ = true;
    return true;
}

std::span<const std::uint8_t> WebAudioDevice::wave(int index) const
{
    if (index < 0 || index >= static_cast<int>(EffectPlayer::WaveCount))
        return {};
    const EmbeddedResource* resource =
        findEmbeddedResource(ResourceType::Wave, static_cast<std::uint16_t>(EffectPlayer::FirstWave + index));
    return resource ? resource->bytes() : std::span<const std::uint8_t>();
}

float* WebAudioDevice::waveSamples(int index, int frames)
{
    // After begin the sample vectors have been given away, so a late conversion gets null instead
    // of a buffer nobody would play.
    if (started_ || index < 0 || index >= static_cast<int>(converted_.size()) || frames < 0)
        return nullptr;
    // Assigning may reallocate, so a pointer from an earlier call for the same index no longer
    // holds.
    converted_[static_cast<std::size_t>(index)].assign(static_cast<std::size_t>(frames), 0.0f);
    return converted_[static_cast<std::size_t>(index)].data();
}

float* WebAudioDevice::begin(int rate)
{
    // Only the first call with a positive rate counts, as converted_ can be handed over just once.
    // Other calls change nothing and still return the buffer.
    if (!started_ && rate > 0) {
        started_ = true;
        effects_.setWaves(rate, std::move(converted_));
        midi_.setRate(rate);
    }
    return mix_.data();
}

float* WebAudioDevice::render(int frames)
{
    // mix_ holds two floats for each of MaxFrames frames, so the clamp keeps writes inside it:
    // 20000 becomes 16384, and -5 becomes 0.
    frames = std::clamp(frames, 0, MaxFrames);
    if (!started_) {
        std::fill(mix_.begin(), mix_.begin() + 2 * frames, 0.0f);
        return mix_.data();
    }
    mixer_.render(mix_.data(), frames);
    return mix_.data();
}

void WebAudioDevice::fail()
{
    // A probe that passed at start-up had nothing to show; this failure
    // is shown once, later.
    if (effects_.deviceError() == WaveDeviceError::None)
        failed_ = true;
}

} // namespace velsker

// The page's audio calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE const std::uint8_t* velsker_audio_wave(int index)
{
    velsker::WebAudioDevice* device = velsker::WebAudioDevice::current();
    return device ? device->wave(index).data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int velsker_audio_wave_size(int index)
{
    velsker::WebAudioDevice* device = velsker::WebAudioDevice::current();
    return device ? static_cast<int>(device->wave(index).size()) : 0;
}

EMSCRIPTEN_KEEPALIVE float* velsker_audio_wave_samples(int index, int frames)
{
    velsker::WebAudioDevice* device = velsker::WebAudioDevice::current();
    return device ? device->waveSamples(index, frames) : nullptr;
}

EMSCRIPTEN_KEEPALIVE float* velsker_audio_begin(int rate)
{
    velsker::WebAudioDevice* device = velsker::WebAudioDevice::current();
    return device ? device->begin(rate) : nullptr;
}

EMSCRIPTEN_KEEPALIVE float* velsker_audio_render(int frames)
{
    velsker::WebAudioDevice* device = velsker::WebAudioDevice::current();
    return device ? device->render(frames) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void velsker_audio_failed()
{
    if (velsker::WebAudioDevice* device = velsker::WebAudioDevice::current())
        device->fail();
}
}

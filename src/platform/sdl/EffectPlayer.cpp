/*
 * Converts the wave resources once, at construction, and mixes them into stereo float buffers.
 * play() leaves a request in one atomic word, with the wave's index in the low 8 bits and a
 * sequence number above; render() starts a voice when that number differs from the last one it
 * served. The voices belong to render() alone, so the two need no lock. Of several requests made
 * between two renders, the last one is heard.
 */
#include "platform/sdl/EffectPlayer.h"

#include "platform/ResourceTable.h"
#include "platform/sdl/SdlAudioDevice.h"

#include <algorithm>

namespace velsker {

namespace {

// A WAVE file's samples at the device's rate, mono floats; empty when the
// file cannot be read.
std::vector<float> convert(const SdlFunctions& sdl, std::span<const std::uint8_t> wave, int rate)
{
    std::vector<float> out;
    SDL_RWops* source = sdl.RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
    SDL_AudioSpec loaded{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close the source, even when loading fails.
    if (!source || !sdl.LoadWAV_RW(source, 1, &loaded, &buffer, &length))
        return out;
    SDL_AudioStream* stream = sdl.NewAudioStream(loaded.format, loaded.channels, loaded.freq, AUDIO_F32SYS, 1, rate);
    // The resampler holds back the end of what it was given even when
    // flushed, so silence follows the sound and the result is cut to the
    // sound's length at the new rate.
    const int frameBytes = SDL_AUDIO_BITSIZE(loaded.format) / 8 * loaded.channels;
    // Unsigned samples rest at the middle of their range, hence 0x80. For 16-bit stereo a frame is
    // 4 bytes, so the padding is 4096 bytes.
    const std::vector<Uint8> padding(
        static_cast<std::size_t>(frameBytes) * 1024, static_cast<Uint8>(SDL_AUDIO_ISSIGNED(loaded.format) ? 0 : 0x80));
    if (stream && sdl.AudioStreamPut(stream, buffer, static_cast<int>(length)) == 0 &&
        sdl.AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size())) == 0 &&
        sdl.AudioStreamFlush(stream) == 0) {
        float piece[1024];
        int got = 0;
        while ((got = sdl.AudioStreamGet(stream, piece, sizeof piece)) > 0)
            out.insert(out.end(), piece, piece + static_cast<std::size_t>(got) / sizeof(float));
        const auto frames = static_cast<std::size_t>(length / static_cast<Uint32>(frameBytes));
        // For example, 11025 frames at 22050 Hz become 11025 * 44100 / 22050 = 22050 at 44100 Hz.
        // The minimum keeps resize from adding samples the stream never gave.
        out.resize(
            std::min(out.size(), frames * static_cast<std::size_t>(rate) / static_cast<std::size_t>(loaded.freq)));
    }
    if (stream)
        sdl.FreeAudioStream(stream);
    sdl.FreeWAV(buffer);
    return out;
}

} // namespace

// fadeFrames_ is at least 1 because mixVoice divides by it.
EffectPlayer::EffectPlayer(SdlAudioDevice& device)
    : device_(device)
    , fadeFrames_(std::max(1, device.rate() * FadeMilliseconds / 1000))
{
    // Without a device nothing is heard, and nothing need be converted.
    const SdlFunctions* sdl = device.sdl();
    for (std::uint16_t id = FirstWave; id <= LastWave; ++id) {
        const EmbeddedResource* wave = sdl ? findEmbeddedResource(ResourceType::Wave, id) : nullptr;
        // A missing wave still gets an empty entry, so that id - FirstWave stays the right index.
        waves_.push_back(wave ? convert(*sdl, wave->bytes(), device.rate()) : std::vector<float>());
    }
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
    // A new number each time lets the same wave start again. From a word of 0, FirstWave + 2 gives
    // 1 << 8 | 2 = 258. The load and store are separate steps, so play() must not run on two
    // threads at once.
    const std::uint32_t sequence = (request_.load(std::memory_order_relaxed) >> 8) + 1;
    request_.store(sequence << 8 | static_cast<std::uint32_t>(waveId - FirstWave), std::memory_order_release);
}

WaveDeviceError EffectPlayer::deviceError()
{
    return device_.error();
}

// Adds the mono voice to both channels without clamping, and clears voice.samples once it has
// ended. Position and fadeLeft live in the voice, so a sound or a fade can run on over several
// calls.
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
            // The gain falls from 1 to 1 / fadeFrames_, one step a frame; the next frame ends the
            // voice.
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
        // The copied voice keeps its position, so it fades from where it was. A sound still fading
        // from an earlier request is cut off here.
        fading_.fadeLeft = fadeFrames_;
        // The voice points into waves_, which must not change after construction; the mask limits
        // the index to 255.
        current_ = Voice{&waves_[request & 0xFF], 0, 0};
    }
    mixVoice(fading_, stereo, frames, true);
    mixVoice(current_, stereo, frames, false);
}

} // namespace velsker

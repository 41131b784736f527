#include "ports/sdl/SdlEffects.h"

#include "platform/ResourceTable.h"
#include "ports/sdl/SdlAudioDevice.h"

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
    if (!source || !sdl.LoadWAV_RW(source, 1, &loaded, &buffer, &length))
        return out;
    SDL_AudioStream* stream = sdl.NewAudioStream(loaded.format, loaded.channels, loaded.freq, AUDIO_F32SYS, 1, rate);
    // The resampler holds back the end of what it was given even when
    // flushed, so silence follows the sound and the result is cut to the
    // sound's length at the new rate.
    const int frameBytes = SDL_AUDIO_BITSIZE(loaded.format) / 8 * loaded.channels;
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
        out.resize(
            std::min(out.size(), frames * static_cast<std::size_t>(rate) / static_cast<std::size_t>(loaded.freq)));
    }
    if (stream)
        sdl.FreeAudioStream(stream);
    sdl.FreeWAV(buffer);
    return out;
}

} // namespace

EffectPlayer sdlEffectPlayer(const SdlAudioDevice& device)
{
    // Without a device nothing is heard, and nothing need be converted.
    const SdlFunctions* sdl = device.sdl();
    EffectPlayer::Waves waves;
    for (std::uint16_t id = EffectPlayer::FirstWave; id <= EffectPlayer::LastWave; ++id) {
        const EmbeddedResource* wave = sdl ? findEmbeddedResource(ResourceType::Wave, id) : nullptr;
        waves.push_back(wave ? convert(*sdl, wave->bytes(), device.rate()) : std::vector<float>());
    }
    return EffectPlayer(device.rate(), std::move(waves), device.error());
}

} // namespace velsker

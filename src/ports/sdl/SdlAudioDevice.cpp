/*
 * Opens SDL's default playback device and has its callback filled by the mixer. Both constructors
 * can reach openWith, which leaves device_ at zero on every failure, so start, lock and unlock
 * then do nothing. An opened device stays paused until start, which leaves time for setSources
 * before the first callback.
 */
#include "ports/sdl/SdlAudioDevice.h"

#include "ports/sdl/AudioFailure.h"

namespace velsker {

SdlAudioDevice::SdlAudioDevice(bool enabled)
{
    if (!enabled) {
        error_ = WaveDeviceError::Other;
        return;
    }
    openWith(SdlLibrary::instance());
}

SdlAudioDevice::SdlAudioDevice(const SdlLibrary& library)
{
    openWith(library);
}

void SdlAudioDevice::openWith(const SdlLibrary& library)
{
    if (!library.loaded()) {
        // No SDL is no sound system, as far as the game can tell.
        error_ = WaveDeviceError::NoDriver;
        errorText_ = library.error();
        return;
    }
    const SdlFunctions& sdl = library.functions();
    sdl_ = &sdl;
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_APP_NAME, "Velsker Vidurezar");
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Velsker Vidurezar");
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Game");
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // No audio driver at all.
        error_ = WaveDeviceError::NoDriver;
        errorText_ = sdl.GetError();
        return;
    }
    // Noted before the device is tried, so the destructor also shuts the subsystem down when
    // opening fails below.
    subsystem_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = PreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Channels;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioDevice::callback;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // Only the rate may differ from the one asked for; SDL converts format and channels itself, so
    // the callback can count on stereo floats.
    device_ = sdl.OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        // Taken before the next SDL call, which could replace the text.
        errorText_ = sdl.GetError();
        // A driver with no device to open says so by having none.
        error_ = sdl.GetNumAudioDevices(0) == 0 ? WaveDeviceError::NoDriver : classifyAudioFailure(errorText_);
        return;
    }
    rate_ = got.freq;
}

SdlAudioDevice::~SdlAudioDevice()
{
    // Closing the device ends the callbacks before the mixer they read is destroyed.
    if (device_ != 0)
        sdl_->CloseAudioDevice(device_);
    if (subsystem_)
        sdl_->QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::setSources(AudioSource* music, AudioSource* effects)
{
    lock();
    mixer_.setSources(music, effects);
    unlock();
}

void SdlAudioDevice::start()
{
    if (device_ != 0)
        sdl_->PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::lock()
{
    if (device_ != 0)
        sdl_->LockAudioDevice(device_);
}

void SdlAudioDevice::unlock()
{
    if (device_ != 0)
        sdl_->UnlockAudioDevice(device_);
}

void SdlAudioDevice::mix(float* stereo, int frames)
{
    mixer_.render(stereo, frames);
}

void SdlAudioDevice::callback(void* self, Uint8* stream, int length)
{
    auto* device = static_cast<SdlAudioDevice*>(self);
    // A frame is two four-byte floats, so 8192 bytes make 1024 frames.
    device->mix(reinterpret_cast<float*>(stream), length / static_cast<int>(Channels * sizeof(float)));
}

} // namespace velsker

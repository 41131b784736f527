#pragma once
// The one sound device, through SDL's audio subsystem alone (the window is
// the toolkit's): opened once at start-up with interleaved stereo floats,
// into which the shared mixer renders the music and the effects in SDL's
// callback.
// SDL installs no signal handlers, so Ctrl+C and SIGTERM still end the
// program, and the desktop's mixer shows the game's name.
//
// SDL itself is loaded only when a device is wanted (SdlLibrary); a library
// that cannot be loaded fails the device as a system without a sound driver
// does.

#include "audio/AudioMixer.h"
#include "audio/AudioSource.h"
#include "platform/SoundOutput.h"
#include "ports/sdl/SdlLibrary.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace velsker {

class SdlAudioDevice {
public:
    static constexpr int PreferredRate = 48000;
    static constexpr int Channels = 2;

    // Opens the default device, or none when disabled (--no-sound), in
    // which case SDL is not loaded at all.
    explicit SdlAudioDevice(bool enabled = true);
    // Opens the default device through that library (tests).
    explicit SdlAudioDevice(const SdlLibrary& library);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open() const { return device_ != 0; }
    WaveDeviceError error() const { return error_; }
    // What SDL said when opening failed.
    const std::string& errorText() const { return errorText_; }
    int rate() const { return rate_; }
    // SDL's functions while the device is open, null otherwise.
    const SdlFunctions* sdl() const { return device_ != 0 ? sdl_ : nullptr; }

    // The sources, mixed in this order; set before start, they must
    // outlive the device. Either may be null.
    void setSources(AudioSource* music, AudioSource* effects);
    // Lets the callback run.
    void start();

    // Holds the callback off while the main thread changes what it reads.
    void lock();
    void unlock();

    // What the callback does, for a device-less render (tests, benchmark).
    void mix(float* stereo, int frames);

private:
    static void callback(void* self, Uint8* stream, int length);
    void openWith(const SdlLibrary& library);

    const SdlFunctions* sdl_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    WaveDeviceError error_ = WaveDeviceError::None;
    std::string errorText_;
    int rate_ = PreferredRate;
    AudioMixer mixer_;
};

} // namespace velsker

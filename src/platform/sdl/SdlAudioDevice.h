#pragma once
// The one sound device, through SDL's audio subsystem alone (the window is
// the toolkit's): opened once at start-up with interleaved stereo floats,
// into which the music and then the effects are mixed in SDL's callback.
// SDL installs no signal handlers, so Ctrl+C and SIGTERM still end the
// program, and the desktop's mixer shows the game's name.

#include "platform/SoundOutput.h"
#include "platform/sdl/AudioSource.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace velsker {

class SdlAudioDevice {
public:
    static constexpr int PreferredRate = 48000;
    static constexpr int Channels = 2;

    // Opens the default device, or none when disabled (--no-sound).
    explicit SdlAudioDevice(bool enabled = true);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open() const { return device_ != 0; }
    WaveDeviceError error() const { return error_; }
    // What SDL said when opening failed.
    const std::string& errorText() const { return errorText_; }
    int rate() const { return rate_; }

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

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    WaveDeviceError error_ = WaveDeviceError::None;
    std::string errorText_;
    int rate_ = PreferredRate;
    AudioSource* music_ = nullptr;
    AudioSource* effects_ = nullptr;
};

} // namespace velsker

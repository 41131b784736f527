#pragma once
// The game's sound effects. Every request is reported to an optional
// observer, also while effects are muted, so a log can list what the game
// asked for; the platform output is asked to play only while not muted.

#include <cstdint>
#include <functional>
#include <utility>

namespace velsker {

class SoundOutput;

class SoundDevice {
public:
    // The output may be null (nothing is heard) and must outlive the device.
    explicit SoundDevice(SoundOutput* output = nullptr);
    virtual ~SoundDevice() = default;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    void setOutput(SoundOutput* output) { output_ = output; }
    SoundOutput* output() const { return output_; }

    // Called with the wave id and whether effects were muted at the time.
    using Observer = std::function<void(std::uint16_t waveId, bool muted)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // Starts the WAVE resource waveId unless muted; starting a sound stops
    // the one still playing.
    void playEffect(std::uint16_t waveId);

    // Follows the shell's sound-effects flag; the game writes it every frame.
    bool muted = false;

private:
    SoundOutput* output_ = nullptr;
    Observer observer_;
};

} // namespace velsker

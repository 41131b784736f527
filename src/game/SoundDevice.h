#pragma once
// The game's sound effects. Every request is reported to an optional
// observer, also while effects are muted, so a log can list what the game
// asked for; the platform output is asked to play only while not muted.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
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

    // The caption of the box that reports a failed device.
    static constexpr std::string_view ProbeCaption = "wave_device err";
    // Asks the output once how opening the device went. The text to show
    // in a message box for the failures the player is told about; none
    // when the device is open, when there is no output, or for failures
    // without a text.
    std::optional<std::string_view> probe();
    bool probed() const { return probed_; }

    // Follows the shell's sound-effects flag; the game writes it every frame.
    bool muted = false;

private:
    SoundOutput* output_ = nullptr;
    Observer observer_;
    bool probed_ = false;
};

} // namespace velsker

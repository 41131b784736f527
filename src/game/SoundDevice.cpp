/*
 * Forwards effect requests to the platform output when there is one, and turns its device error
 * into text for the player.
 */
#include "game/SoundDevice.h"

#include "platform/SoundOutput.h"

namespace velsker {

SoundDevice::SoundDevice(SoundOutput* output)
    : output_(output)
{
}

void SoundDevice::playEffect(std::uint16_t waveId)
{
    // The observer runs before muted is tested, so a change it makes to the flag already counts
    // for this sound.
    if (observer_)
        observer_(waveId, muted);
    if (!muted && output_ != nullptr)
        output_->play(waveId);
}

std::optional<std::string_view> SoundDevice::probe()
{
    // Set even without an output, so probed() tells that the question was asked, not that a device
    // exists.
    probed_ = true;
    if (output_ == nullptr)
        return std::nullopt;
    switch (output_->deviceError()) {
    case WaveDeviceError::Allocated: return "Specified resource is already allocated.";
    case WaveDeviceError::BadDeviceId: return "Specified device identifier is out of range.";
    case WaveDeviceError::NoDriver: return "No device driver is present.";
    case WaveDeviceError::NoMemory: return "Unable to allocate or lock memory.";
    case WaveDeviceError::BadFormat: return "Attempted to open with an unsupported waveform-audio format.";
    case WaveDeviceError::Sync:
        return "The device is synchronous but waveOutOpen was called without using the WAVE_ALLOWSYNC flag.";
    case WaveDeviceError::None:
    case WaveDeviceError::Other: break;
    }
    return std::nullopt;
}

} // namespace velsker

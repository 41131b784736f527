#include "game/SoundDevice.h"

#include "platform/SoundOutput.h"

namespace velsker {

SoundDevice::SoundDevice(SoundOutput* output)
    : output_(output)
{
}

void SoundDevice::playEffect(std::uint16_t waveId)
{
    if (observer_)
        observer_(waveId, muted);
    if (!muted && output_ != nullptr)
        output_->play(waveId);
}

} // namespace velsker

#pragma once
// The effects on the SDL device: the built-in WAVE resources converted
// once to the device's rate with SDL's band-limited resampler, played by
// the platform-neutral effect player.

#include "audio/EffectPlayer.h"

namespace velsker {

class SdlAudioDevice;

// The effect player for that device; silent (nothing converted) when the
// device is not open, reporting how opening it went.
EffectPlayer sdlEffectPlayer(const SdlAudioDevice& device);

} // namespace velsker

#pragma once
// What a failure to open the sound device most likely was, told from the
// text SDL gives for it, in the terms of the wave output the game reports.

#include "platform/SoundOutput.h"

#include <string_view>

namespace velsker {

// A text that names none of the known causes is Other, for which the game
// shows nothing.
WaveDeviceError classifyAudioFailure(std::string_view sdlError);

} // namespace velsker

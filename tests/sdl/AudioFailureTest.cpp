// The texts SDL gives when the sound device cannot be opened, told apart:
// only the causes the game has a message for are named, anything else is
// Other and shows no box.

#include "ports/sdl/AudioFailure.h"

#include <gtest/gtest.h>

namespace velsker {
namespace {

TEST(AudioFailureTest, OnlyKnownCausesAreNamed)
{
    struct Case {
        const char* text;
        WaveDeviceError error;
    };
    for (const Case& c : {Case{"ALSA: Couldn't open audio device: Device or resource busy", WaveDeviceError::Allocated},
             Case{"Device In Use", WaveDeviceError::Allocated},
             Case{"Couldn't open audio device: Cannot allocate memory", WaveDeviceError::NoMemory},
             Case{"Unsupported audio format", WaveDeviceError::BadFormat},
             Case{"ALSA: Couldn't open audio device: No such file or directory", WaveDeviceError::BadDeviceId},
             Case{"Requested device not found", WaveDeviceError::BadDeviceId},
             Case{"Couldn't connect to PulseAudio server", WaveDeviceError::Other},
             Case{"Connection refused", WaveDeviceError::Other}, Case{"", WaveDeviceError::Other}}) {
        EXPECT_EQ(classifyAudioFailure(c.text), c.error) << c.text;
    }
}

} // namespace
} // namespace velsker

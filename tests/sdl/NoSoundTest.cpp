// SDL is loaded only when a sound device is wanted: with the sound off it
// is never mapped, and a library that cannot be loaded fails the device as
// a system without a sound driver does. A program of its own, since the
// other audio tests load SDL.

#include "ports/sdl/SdlAudioDevice.h"
#include "ports/sdl/SdlEffects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace velsker {
namespace {

bool sdlMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libSDL2") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(NoSoundTest, WithoutSoundSdlIsNeverLoaded)
{
    SdlAudioDevice device(false);
    const EffectPlayer effects = sdlEffectPlayer(device);
    EXPECT_FALSE(device.open());
    EXPECT_EQ(device.error(), WaveDeviceError::Other);
    EXPECT_TRUE(effects.samples(EffectPlayer::FirstWave).empty());
    EXPECT_FALSE(sdlMapped()) << "SDL is linked or loaded although no device was wanted";
}

TEST(NoSoundTest, AMissingLibraryFailsTheDeviceAsNoDriver)
{
    const SdlLibrary missing("libvelsker-no-such-sdl.so.0");
    ASSERT_FALSE(missing.loaded());
    SdlAudioDevice device(missing);
    EffectPlayer effects = sdlEffectPlayer(device);
    EXPECT_FALSE(device.open());
    EXPECT_EQ(device.sdl(), nullptr);
    EXPECT_EQ(effects.deviceError(), WaveDeviceError::NoDriver);
    EXPECT_NE(device.errorText().find("libvelsker-no-such-sdl.so.0"), std::string::npos) << device.errorText();
    EXPECT_TRUE(effects.samples(EffectPlayer::LastWave).empty());
    // Playing and locking a device that never opened do nothing.
    effects.play(EffectPlayer::FirstWave);
    device.lock();
    device.unlock();
    device.start();
}

} // namespace
} // namespace velsker

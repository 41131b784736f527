// The effect player on waves of its own: one voice, a cut effect fading
// out, and a device that opens late hearing nothing asked for before.

#include "audio/EffectPlayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace velsker {
namespace {

// At 1 kHz the fade is 4 frames; each wave is a level of its own.
constexpr int Rate = 1000;

EffectPlayer::Waves levels()
{
    return {std::vector<float>(6, 0.5f), std::vector<float>(3, 0.25f), std::vector<float>(2, 0.125f)};
}

std::vector<float> left(EffectPlayer& effects, int frames)
{
    std::vector<float> stereo(static_cast<std::size_t>(frames) * 2, 1.0f);
    effects.render(stereo.data(), frames, true);
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]);
        out.push_back(stereo[2 * i]);
    }
    return out;
}

TEST(EffectPlayerTest, OneVoiceAndANewEffectFadesTheOldOneOut)
{
    EffectPlayer effects(Rate, levels(), WaveDeviceError::None);
    effects.play(228);
    EXPECT_EQ(left(effects, 2), (std::vector<float>{0.5f, 0.5f}));
    effects.play(230);
    // 228 fades from where it was (4/4, 3/4, ...) under 230.
    EXPECT_EQ(left(effects, 5), (std::vector<float>{0.625f, 0.5f, 0.25f, 0.125f, 0.0f}));
    // Ids outside the three, and a render that adds, leave the mix as is.
    effects.play(231);
    std::vector<float> stereo{0.75f, 0.75f};
    effects.render(stereo.data(), 1, false);
    EXPECT_EQ(stereo, (std::vector<float>{0.75f, 0.75f}));
}

TEST(EffectPlayerTest, ADeviceThatOpensLateStartsSilent)
{
    EffectPlayer effects(WaveDeviceError::None);
    EXPECT_TRUE(effects.samples(229).empty());
    effects.play(229);
    EXPECT_EQ(left(effects, 1), (std::vector<float>{0.0f}));
    effects.play(228);
    effects.setWaves(Rate, levels());
    EXPECT_EQ(effects.samples(229).size(), 3u);
    EXPECT_EQ(left(effects, 1), (std::vector<float>{0.0f}));
    effects.play(229);
    EXPECT_EQ(left(effects, 4), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.0f}));
    EXPECT_EQ(EffectPlayer(WaveDeviceError::NoDriver).deviceError(), WaveDeviceError::NoDriver);
}

} // namespace
} // namespace velsker

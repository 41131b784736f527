// The mixer on sources of its own: the effects added at their gain over
// the music in any number of frames, and the limiter, which leaves
// everything up to its knee alone and keeps any sum inside full scale.

#include "audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velsker {
namespace {

// A constant level, written or added.
struct Level : AudioSource {
    explicit Level(float level)
        : value(level)
    {
    }
    void render(float* stereo, int frames, bool replace) override
    {
        for (int i = 0; i < 2 * frames; ++i)
            stereo[i] = (replace ? 0.0f : stereo[i]) + value;
    }
    float value;
};

TEST(AudioMixerTest, AddsTheEffectsAtTheirGainOverTheMusic)
{
    AudioMixer mixer;
    // More frames than the mixer takes effects in at a time.
    std::vector<float> out(2 * 1000, 9.0f);
    mixer.render(out.data(), 1000);
    EXPECT_EQ(out, std::vector<float>(out.size(), 0.0f));

    Level music(0.25f);
    Level effects(0.5f);
    mixer.setSources(&music, &effects);
    mixer.render(out.data(), 1000);
    EXPECT_EQ(out, std::vector<float>(out.size(), 0.25f + AudioMixer::EffectGain * 0.5f));
    mixer.setSources(nullptr, &effects);
    mixer.render(out.data(), 1000);
    EXPECT_EQ(out, std::vector<float>(out.size(), AudioMixer::EffectGain * 0.5f));
}

TEST(AudioMixerTest, TheLimiterBendsOnlyAboveItsKneeAndNeverPassesFullScale)
{
    for (float x : {0.0f, 0.1f, -0.5f, AudioMixer::Knee, -AudioMixer::Knee})
        EXPECT_EQ(AudioMixer::limit(x), x) << x;
    // Above the knee: never falling, symmetric, below the input and inside full
    // scale, however loud the sum.
    float previous = AudioMixer::Knee;
    for (float x = AudioMixer::Knee + 0.01f; x < 4.0f; x += 0.01f) {
        const float y = AudioMixer::limit(x);
        EXPECT_GE(y, previous) << x;
        EXPECT_LT(y, x) << x;
        EXPECT_LE(y, 1.0f) << x;
        EXPECT_EQ(AudioMixer::limit(-x), -y) << x;
        previous = y;
    }
    EXPECT_LE(AudioMixer::limit(1e30f), 1.0f);
    // No kink at the knee: just above it, the curve still has slope ~1.
    EXPECT_NEAR(AudioMixer::limit(AudioMixer::Knee + 0.001f), AudioMixer::Knee + 0.001f, 1e-5f);
}

} // namespace
} // namespace velsker

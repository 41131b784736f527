// The effects as the device plays them: each one's level and length on
// its own, and over the real tune, as the device's callback mixes them (one
// render of the tune with the default soundfont, each effect placed over it
// at every tenth of a second): the sum never passes full scale, and every
// effect stays clearly louder than the music.

#include "audio/AudioMixer.h"
#include "music/MidiPlayer.h"
#include "platform/ResourceTable.h"
#include "ports/sdl/FluidMidiOutput.h"
#include "ports/sdl/SdlAudioDevice.h"
#include "ports/sdl/SdlEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace velsker {
namespace {

// Plays a stretch of an already rendered tune.
class Recording : public AudioSource {
public:
    Recording(const std::vector<float>& stereo, std::size_t frame)
        : stereo_(stereo)
        , at_(2 * frame)
    {
    }
    void render(float* stereo, int frames, bool) override
    {
        for (int i = 0; i < 2 * frames; ++i, ++at_)
            stereo[i] = at_ < stereo_.size() ? stereo_[at_] : 0.0f;
    }

private:
    const std::vector<float>& stereo_;
    std::size_t at_;
};

double rms(const float* samples, std::size_t count)
{
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, count)));
}

double decibels(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-9));
}

class EffectMixTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    SdlAudioDevice device;
    EffectPlayer effects = sdlEffectPlayer(device);
};

// The launch sounds on every serve, so it is the quietest and the shortest;
// the others stay near full scale with room for the resampler's overshoot.
TEST_F(EffectMixTest, EachEffectsLevelAndLengthAreInBounds)
{
    ASSERT_TRUE(device.open()) << device.errorText();
    struct Case {
        std::uint16_t wave;
        double peakLow, peakHigh; // dBFS
        double levelLow, levelHigh; // RMS, dBFS
        double secondsLow, secondsHigh; // louder than -40 dBFS
    };
    const Case cases[] = {
        {228, -3.0, 0.0, -18.0, -14.0, 0.40, 0.51},
        {229, -3.0, 0.0, -21.0, -16.0, 0.20, 0.29},
        {230, -9.0, -6.0, -24.0, -20.0, 0.08, 0.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        const std::vector<float>& wave = effects.samples(c.wave);
        ASSERT_FALSE(wave.empty());
        float peak = 0.0f;
        std::size_t first = wave.size();
        std::size_t last = 0;
        for (std::size_t i = 0; i < wave.size(); ++i) {
            peak = std::max(peak, std::fabs(wave[i]));
            if (std::fabs(wave[i]) > 0.01f) {
                first = std::min(first, i);
                last = i;
            }
        }
        const double seconds = static_cast<double>(last - std::min(first, last)) / device.rate();
        EXPECT_GE(decibels(peak), c.peakLow);
        EXPECT_LE(decibels(peak), c.peakHigh);
        EXPECT_GE(decibels(rms(wave.data(), wave.size())), c.levelLow);
        EXPECT_LE(decibels(rms(wave.data(), wave.size())), c.levelHigh);
        EXPECT_GE(seconds, c.secondsLow);
        EXPECT_LE(seconds, c.secondsHigh);
        std::printf("wave %u: peak %.1f dBFS, level %.1f dBFS, %.3f s\n", static_cast<unsigned>(c.wave), decibels(peak),
            decibels(rms(wave.data(), wave.size())), seconds);
    }
}

TEST_F(EffectMixTest, EffectsOverTheTuneStayInsideFullScaleAndAboveTheMusic)
{
    ASSERT_TRUE(device.open()) << device.errorText();
    FluidMidiOutput midi(&device, device.rate(), "");
    midi.waitUntilLoaded();
    ASSERT_FALSE(midi.soundfont().empty()) << "no General MIDI soundfont; scripts/setup installs one";

    // The whole tune once, from its first note.
    const EmbeddedResource* tune = findEmbeddedResource(ResourceType::RcData, 239);
    ASSERT_NE(tune, nullptr);
    MidiPlayer player(midi);
    player.load(tune->bytes());
    ASSERT_EQ(player.state(), MidiPlayer::State::Ready);
    double seconds = 0;
    double microsecondsPerTick = 500000.0 / player.timeDivision();
    for (const StreamEvent& e : player.events()) {
        seconds += e.delta * microsecondsPerTick * 1e-6;
        if ((e.event >> 24) == StreamEventTempo)
            microsecondsPerTick = static_cast<double>(e.event & 0xFFFFFF) / player.timeDivision();
    }
    player.play();
    const std::size_t frames = static_cast<std::size_t>(seconds * device.rate());
    std::vector<float> music(2 * frames);
    for (std::size_t done = 0; done < frames; done += 1024)
        midi.render(music.data() + 2 * done, static_cast<int>(std::min<std::size_t>(1024, frames - done)), true);
    player.stop();
    const double musicLevel = rms(music.data(), music.size());
    ASSERT_GT(musicLevel, 0.01);

    // How far above the tune's average level each effect must stay, in dB,
    // at the effect gain: the launch, heard on every serve, the least.
    struct Case {
        std::uint16_t wave;
        double margin;
    };
    const Case cases[] = {{228, 6.0}, {229, 4.0}, {230, 2.0}};
    AudioMixer mixer;
    std::vector<float> mix;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        const std::vector<float>& wave = effects.samples(c.wave);
        ASSERT_FALSE(wave.empty());
        const double effectLevel = AudioMixer::EffectGain * rms(wave.data(), wave.size());
        EXPECT_GT(decibels(effectLevel / musicLevel), c.margin);

        const int length = static_cast<int>(wave.size());
        mix.resize(2 * wave.size());
        float worst = 0.0f;
        int placements = 0;
        // The least of what the effect adds to the mix against what it
        // would add unlimited: the limiter must not swallow it.
        double kept = 1.0;
        for (std::size_t at = 0; at + wave.size() < frames; at += static_cast<std::size_t>(device.rate() / 10)) {
            Recording recording(music, at);
            mixer.setSources(&recording, &effects);
            effects.play(c.wave);
            mixer.render(mix.data(), length);
            double added = 0;
            for (std::size_t i = 0; i < mix.size(); ++i) {
                worst = std::max(worst, std::fabs(mix[i]));
                const double d = static_cast<double>(mix[i]) - music[2 * at + i];
                added += d * d;
            }
            kept = std::min(kept, std::sqrt(added / static_cast<double>(mix.size())) / effectLevel);
            ++placements;
        }
        EXPECT_GT(placements, 500);
        EXPECT_LE(worst, 1.0f);
        EXPECT_GT(kept, 0.9);
        std::printf("wave %u: effect %.1f dBFS, music %.1f dBFS, worst peak %.3f, least kept %.3f\n",
            static_cast<unsigned>(c.wave), decibels(effectLevel), decibels(musicLevel), static_cast<double>(worst),
            kept);
    }
}

} // namespace
} // namespace velsker

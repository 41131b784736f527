// The sound rendered without a sound card: the tune through the stream
// output on FluidSynth, and the effects, mixed as the device's callback
// mixes them, on SDL's dummy driver.

#include "music/MidiPlayer.h"
#include "platform/ResourceTable.h"
#include "ports/sdl/FluidMidiOutput.h"
#include "ports/sdl/SdlAudioDevice.h"
#include "ports/sdl/SdlEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace velsker {
namespace {

constexpr int Chunk = 1024;

// Renders seconds of the mix, chunk by chunk as the callback would.
std::vector<float> renderMix(SdlAudioDevice& device, double seconds)
{
    std::vector<float> out(static_cast<std::size_t>(seconds * device.rate()) * 2);
    const int frames = static_cast<int>(out.size() / 2);
    for (int done = 0; done < frames; done += Chunk) {
        device.mix(out.data() + 2 * done, std::min(Chunk, frames - done));
    }
    return out;
}

double rms(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from)));
}

// The first frame louder than a whisper.
std::size_t firstSound(const std::vector<float>& stereo)
{
    for (std::size_t i = 0; i < stereo.size(); ++i) {
        if (std::fabs(stereo[i]) > 1e-3f) {
            return i / 2;
        }
    }
    return stereo.size() / 2;
}

class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    AudioTest()
    {
        midi.waitUntilLoaded();
        device.setSources(&midi, &effects);
    }
    ~AudioTest() override { device.setSources(nullptr, nullptr); }

    SdlAudioDevice device;
    FluidMidiOutput midi{&device, device.rate(), ""};
    EffectPlayer effects = sdlEffectPlayer(device);
};

TEST_F(AudioTest, TheTunePlaysFromItsFirstNoteAndStopsClean)
{
    ASSERT_TRUE(device.open()) << device.errorText();
    ASSERT_FALSE(midi.soundfont().empty()) << "no General MIDI soundfont; scripts/setup installs one";
    EXPECT_FALSE(midi.pending());

    const EmbeddedResource* tune = findEmbeddedResource(ResourceType::RcData, 239);
    ASSERT_NE(tune, nullptr);
    MidiPlayer player(midi);
    player.load(tune->bytes());
    ASSERT_EQ(player.state(), MidiPlayer::State::Ready);

    // Where the file puts its first sounding note, in frames at the
    // tempo it sets.
    double microsecondsPerTick = 500000.0 / player.timeDivision();
    double firstNote = -1;
    double at = 0;
    for (const StreamEvent& e : player.events()) {
        at += e.delta * microsecondsPerTick;
        if ((e.event >> 24) == StreamEventTempo) {
            microsecondsPerTick = static_cast<double>(e.event & 0xFFFFFF) / player.timeDivision();
        } else if ((e.event & 0xF0) == 0x90 && ((e.event >> 16) & 0x7F) != 0) {
            firstNote = at * 1e-6 * device.rate();
            break;
        }
    }
    ASSERT_GE(firstNote, 0);

    player.play();
    ASSERT_EQ(player.state(), MidiPlayer::State::Playing);
    const std::vector<float> playing = renderMix(device, 4.0);
    EXPECT_GT(rms(playing, 0, playing.size()), 0.01);
    const double onset = static_cast<double>(firstSound(playing));
    EXPECT_NEAR(onset, firstNote, device.rate() * 0.010) << "the first note starts 10 ms off or more";

    // Stopped, every note is released: after the tails the mix is silent.
    player.stop();
    renderMix(device, 3.5);
    const std::vector<float> after = renderMix(device, 0.5);
    EXPECT_LT(rms(after, 0, after.size()), 1e-4);

    // Music on again starts from the first note.
    player.play();
    const std::vector<float> again = renderMix(device, 1.0);
    EXPECT_NEAR(static_cast<double>(firstSound(again)), firstNote, device.rate() * 0.010);

    // And it loops: two seconds past its end it is still playing.
    double length = 0;
    microsecondsPerTick = 500000.0 / player.timeDivision();
    for (const StreamEvent& e : player.events()) {
        length += e.delta * microsecondsPerTick * 1e-6;
        if ((e.event >> 24) == StreamEventTempo) {
            microsecondsPerTick = static_cast<double>(e.event & 0xFFFFFF) / player.timeDivision();
        }
    }
    renderMix(device, length);
    const std::vector<float> looped = renderMix(device, 2.0);
    EXPECT_GT(rms(looped, 0, looped.size()), 0.01);
}

TEST_F(AudioTest, AnEffectSoundsWhenPlayedAndANewOneCutsIt)
{
    ASSERT_TRUE(device.open()) << device.errorText();
    // 2304 samples at 8 kHz, at the device's rate.
    EXPECT_NEAR(static_cast<double>(effects.samples(229).size()), 2304.0 * device.rate() / 8000, 8.0);

    device.setSources(nullptr, &effects);
    const std::vector<float> quiet = renderMix(device, 0.1);
    EXPECT_EQ(rms(quiet, 0, quiet.size()), 0.0);
    effects.play(229);
    const std::vector<float> crash = renderMix(device, 0.1);
    EXPECT_GT(rms(crash, 0, crash.size()), 0.05);
    // Resampled without clicks: the ends are as quiet as the source's.
    EXPECT_LT(std::fabs(effects.samples(229).front()), 0.02f);
    EXPECT_LT(std::fabs(effects.samples(229).back()), 0.02f);

    // A new effect takes over; the first is gone a few milliseconds later.
    effects.play(230);
    const std::vector<float> next = renderMix(device, 0.3);
    const std::size_t afterSlide = static_cast<std::size_t>(effects.samples(230).size() + 480) * 2;
    EXPECT_EQ(rms(next, afterSlide, next.size()), 0.0);
}

TEST_F(AudioTest, BlocksThatTakeNoTimeCannotHoldTheAudioThread)
{
    ASSERT_TRUE(device.open()) << device.errorText();
    // A client that queues its one zero-length block again at once.
    struct Requeue : MidiStreamClient {
        void blockDone() override
        {
            ++done;
            output->queue(block);
        }
        FluidMidiOutput* output = nullptr;
        std::vector<StreamEvent> block{{0, 0, 0x00403C90}, {0, 0, 0x00003C80}};
        int done = 0;
    } client;
    client.output = &midi;
    ASSERT_TRUE(midi.open(client));
    ASSERT_TRUE(midi.setTimeDivision(480));
    midi.queue(client.block);
    midi.restart();
    renderMix(device, 0.1);
    EXPECT_GT(client.done, 0);
    EXPECT_LT(client.done, 100);
    midi.close();
}

} // namespace
} // namespace velsker

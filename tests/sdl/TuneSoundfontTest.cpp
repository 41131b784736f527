// The soundfont cut down to the tune's presets plays the tune exactly as
// the whole file does, sample for sample, on each General MIDI soundfont
// the machine has.

#include "music/MidiPlayer.h"
#include "music/TunePresets.h"
#include "platform/ResourceTable.h"
#include "ports/sdl/FluidMidiOutput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace velsker {
namespace {

// Renders one tune through two synthesisers, one opened with the presets gathered from the tune's
// own bytes and one without them, and compares the buffers float by float. Both renders take their
// length from the constants here, so one index serves both buffers.
constexpr int Rate = 44100;
constexpr int Chunk = 1024;
// Past the intro, into the tune with every part playing.
constexpr int Seconds = 20;

std::vector<float> render(FluidMidiOutput& midi, std::span<const std::uint8_t> tune)
{
    // Waits first, so that no chunk is rendered before the soundfont is in place.
    midi.waitUntilLoaded();
    MidiPlayer player(midi);
    player.load(tune);
    player.play();
    std::vector<float> out(static_cast<std::size_t>(Seconds) * Rate * 2);
    // Whole chunks only: of 1,764,000 floats, 861 chunks of 2048 fill 1,763,328, and the last 672
    // stay zero in both renders.
    for (std::size_t at = 0; at + Chunk * 2 <= out.size(); at += Chunk * 2)
        midi.render(out.data() + at, Chunk, true);
    player.stop();
    return out;
}

TEST(TuneSoundfont, TheTunesPresetsAloneSoundAsTheWholeSoundfont)
{
    const EmbeddedResource* tune = findEmbeddedResource(ResourceType::RcData, 239);
    ASSERT_NE(tune, nullptr);
    const std::vector<MidiPreset> presets = TunePresets::ofFile(tune->bytes());
    ASSERT_EQ(presets.size(), 6u);

    int tried = 0;
    for (const std::string& path :
        {FluidMidiOutput::ownSoundfont(), std::string("/usr/share/sounds/sf2/FluidR3_GM.sf2")}) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0)
            continue;
        ++tried;
        FluidMidiOutput whole{nullptr, Rate, path};
        FluidMidiOutput cut{nullptr, Rate, path, presets};
        const std::vector<float> expected = render(whole, tune->bytes());
        const std::vector<float> played = render(cut, tune->bytes());
        // Checked after the renders, which waited for loading; with another soundfont in use the
        // comparison would say nothing about this path.
        ASSERT_EQ(cut.soundfont(), path);
        EXPECT_TRUE(cut.cutDown()) << path;
        EXPECT_FALSE(whole.cutDown()) << path;
        std::size_t differing = 0;
        double loudest = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Adds 1 for each unequal pair; the comparison is exact, with no tolerance.
            differing += expected[i] != played[i];
            loudest = std::max(loudest, static_cast<double>(std::abs(expected[i])));
        }
        // Two silent renders would also be equal, so the tune must be heard for the match to
        // count.
        EXPECT_GT(loudest, 0.05) << path << " is silent";
        EXPECT_EQ(differing, 0u) << path;
    }
    if (tried == 0)
        GTEST_SKIP() << "no General MIDI soundfont; scripts/setup installs one";
}

} // namespace
} // namespace velsker

// The band's balance on the soundfont the game loads by default: each part
// of the tune played alone through the stream output on FluidSynth, its
// level measured over the first bars of the tune proper. The off-beat
// chords must sit a few dB under the tuba, neither buried nor on top, and
// the tune's voice above both.

#include "music/MidiPlayer.h"
#include "platform/ResourceTable.h"
#include "ports/sdl/FluidMidiOutput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace velsker {
namespace {

constexpr int Rate = 44100;
constexpr int Chunk = 1024;
// The intro's four bars of 3/4 at 120, then eight bars of the first tune.
constexpr double From = 6.0;
constexpr double To = 18.0;

constexpr int Accordion = 0;
constexpr int Tuba = 2;
constexpr int Chords = 3;

// The tune with every note-on of the other channels made silent
// (velocity 0, which is a note-off); the set-up events all stay.
std::vector<std::uint8_t> solo(std::span<const std::uint8_t> file, int channel)
{
    std::vector<std::uint8_t> b(file.begin(), file.end());
    std::size_t at = 22;
    std::uint8_t status = 0;
    while (at < b.size()) {
        while (at < b.size() && (b[at] & 0x80))
            ++at;
        ++at; // the delta time's last byte
        if (at >= b.size())
            break;
        if (b[at] == 0xFF) {
            at += 3 + b[at + 2];
            status = 0;
            continue;
        }
        if (b[at] & 0x80)
            status = b[at++];
        const int kind = status & 0xF0;
        if (kind == 0x90 && (status & 0x0F) != channel)
            b[at + 1] = 0;
        at += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    }
    return b;
}

// The level in dB of full scale of one channel of the tune between From
// and To seconds.
double level(FluidMidiOutput& midi, std::span<const std::uint8_t> tune, int channel)
{
    const std::vector<std::uint8_t> alone = solo(tune, channel);
    MidiPlayer player(midi);
    player.load(alone);
    EXPECT_EQ(player.state(), MidiPlayer::State::Ready);
    player.play();
    std::vector<float> chunk(Chunk * 2);
    double sum = 0;
    std::int64_t counted = 0;
    for (std::int64_t done = 0; done < static_cast<std::int64_t>(To * Rate); done += Chunk) {
        midi.render(chunk.data(), Chunk, true);
        if (done < static_cast<std::int64_t>(From * Rate))
            continue;
        for (float s : chunk)
            sum += static_cast<double>(s) * s;
        counted += 2 * Chunk;
    }
    player.stop();
    return 10.0 * std::log10(sum / static_cast<double>(counted) + 1e-20);
}

TEST(TuneBalance, TheChordsSitJustUnderTheTubaAndTheTuneOnTop)
{
    struct stat info {};
    if (stat(FluidMidiOutput::ownSoundfont().c_str(), &info) != 0)
        GTEST_SKIP() << "no " << FluidMidiOutput::ownSoundfont() << "; scripts/setup installs it";
    const EmbeddedResource* tune = findEmbeddedResource(ResourceType::RcData, 239);
    ASSERT_NE(tune, nullptr);

    // A fresh synthesiser for each part, so that no tail rings into the next.
    const auto measure = [&](int channel) {
        FluidMidiOutput midi{nullptr, Rate, ""};
        midi.waitUntilLoaded();
        EXPECT_EQ(midi.soundfont(), FluidMidiOutput::ownSoundfont());
        return level(midi, tune->bytes(), channel);
    };
    const double accordion = measure(Accordion);
    const double tuba = measure(Tuba);
    const double chords = measure(Chords);

    EXPECT_GT(chords, -60.0) << "the chords are silent";
    EXPECT_GE(tuba - chords, 2.5) << "chords " << chords << " dB, tuba " << tuba << " dB";
    EXPECT_LE(tuba - chords, 6.0) << "chords " << chords << " dB, tuba " << tuba << " dB";
    EXPECT_GE(accordion - tuba, 3.0) << "tune " << accordion << " dB, tuba " << tuba << " dB";
    EXPECT_LE(accordion - tuba, 12.0) << "tune " << accordion << " dB, tuba " << tuba << " dB";
}

} // namespace
} // namespace velsker

// The room's picture against the lanes' numbers: glasses stand on the
// counters' tops wherever they slide, guests stand right behind their
// counter, the bartender stands on the floor behind the bar, and the score
// and the mugs sit on one flat colour.

#include "game/LaneGeometry.h"
#include "graphics/FrameSet.h"
#include "graphics/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>

using namespace velsker;

namespace {

constexpr int BackgroundId = 256;
constexpr int DigitFramesId = 280;
constexpr int BarFramesId = 282;
constexpr int GuestFramesId = 283;
constexpr std::uint16_t FullGlass = 5, EmptyGlass = 6, BrokenFullGlass = 7;
constexpr std::uint16_t StandingPose = 4;
constexpr std::int32_t GuestFrames = 15;
// A full glass moves 4 pixels a frame, so it breaks at most this far left
// of the door end.
constexpr std::int32_t FullGlassStep = 4;

struct Room {
    Image background;
    FrameSet bar;
    FrameSet guests;
    FrameSet digits;
    // Palette entries of the counters' tops, by their names in the palette
    // source: every step of the countertop ramp.
    std::array<bool, 256> countertop{};

    Room()
    {
        background.load(BackgroundId);
        bar.load(BarFramesId);
        guests.load(GuestFramesId);
        digits.load(DigitFramesId);
        std::ifstream palette(VELSKER_SOURCE_DIR "/resources/palette.txt");
        std::string line;
        while (std::getline(palette, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream fields(line);
            int index = -1;
            std::string colour, name;
            fields >> index >> colour >> name;
            if (index >= 0 && index < 256 && name.rfind("countertop-", 0) == 0)
                countertop[static_cast<std::size_t>(index)] = true;
        }
    }

    std::uint8_t at(std::int32_t x, std::int32_t y) const { return background.row(y)[x]; }
    bool inside(std::int32_t x, std::int32_t y) const
    {
        return x >= 0 && y >= 0 && x < background.width() && y < background.height();
    }
    bool isTop(std::int32_t x, std::int32_t y) const { return inside(x, y) && countertop[at(x, y)]; }
};

Room& room()
{
    static Room loaded;
    return loaded;
}

std::int32_t lowestOpaqueRow(const Image& image)
{
    for (std::int32_t y = image.height() - 1; y >= 0; --y)
        for (std::int32_t x = 0; x < image.width(); ++x)
            if (image.row(y)[x] != TransparentIndex)
                return y;
    return -1;
}

bool opaque(const Image& image, std::int32_t x, std::int32_t y)
{
    return image.row(y)[x] != TransparentIndex;
}

std::int32_t whole(float v)
{
    return static_cast<std::int32_t>(v);
}

} // namespace

TEST(Alignment, ThePicturesAreBuiltIn)
{
    const Room& r = room();
    ASSERT_EQ(r.background.width(), 424);
    ASSERT_EQ(r.background.height(), 300);
    ASSERT_EQ(r.bar.frameCount(), 9);
    ASSERT_EQ(r.guests.frameCount(), GuestFrames);
    ASSERT_EQ(r.digits.frameCount(), 10);
    EXPECT_GE(std::count(r.countertop.begin(), r.countertop.end(), true), 3);
}

// A full glass slides from the bartender's end to the door end and an empty
// one back: at every x between, the row its foot stands on and the row
// below are counter top under the whole foot, so it never floats over the
// floor or hangs on the counter's front edge.
TEST(Alignment, GlassesStandOnTheCounterTopAlongTheWholeLane)
{
    Room& r = room();
    FrameSet& bar = r.bar;
    for (const std::uint16_t frame : {FullGlass, EmptyGlass}) {
        const Image& glass = *bar.frameAt(frame);
        const std::int32_t foot = lowestOpaqueRow(glass);
        ASSERT_GT(foot, 0);
        for (std::size_t lane = 0; lane < lanes::Count; ++lane) {
            const lanes::GlassLane& g = lanes::Glasses[lane];
            const std::int32_t footY = whole(g.launchY) - glass.hotspot().y + foot;
            for (std::int32_t x = g.doorEndX; x <= g.bartenderEndX; ++x) {
                for (std::int32_t c = 0; c < glass.width(); ++c) {
                    if (!opaque(glass, c, foot))
                        continue;
                    const std::int32_t px = x - glass.hotspot().x + c;
                    ASSERT_TRUE(r.isTop(px, footY) && r.isTop(px, footY + 1))
                        << "frame " << frame << ", lane " << lane << ", glass at x " << x << ": pixel (" << px << ", "
                        << footY << ") is not counter top";
                }
            }
        }
    }
}

// A full glass breaks a few pixels past the door end; what it spills on the
// row its foot stood on lies on the counter top, and it spreads wider than
// the glass stood.
TEST(Alignment, SpiltBeerLiesOnTheCounterAtTheDoorEnd)
{
    Room& r = room();
    FrameSet& bar = r.bar;
    const Image& full = *bar.frameAt(FullGlass);
    const Image& spilt = *bar.frameAt(BrokenFullGlass);
    const std::int32_t foot = lowestOpaqueRow(full);
    std::int32_t footWidth = 0, spread = 0;
    for (std::int32_t c = 0; c < full.width(); ++c) {
        footWidth += opaque(full, c, foot) ? 1 : 0;
        spread += opaque(spilt, c, foot) ? 1 : 0;
    }
    EXPECT_GT(spread, footWidth);
    for (std::size_t lane = 0; lane < lanes::Count; ++lane) {
        const lanes::GlassLane& g = lanes::Glasses[lane];
        const std::int32_t footY = whole(g.launchY) - spilt.hotspot().y + foot;
        for (std::int32_t x = g.doorEndX - FullGlassStep; x < g.doorEndX; ++x) {
            for (std::int32_t c = 0; c < spilt.width(); ++c) {
                if (opaque(spilt, c, foot)) {
                    ASSERT_TRUE(r.isTop(x - spilt.hotspot().x + c, footY))
                        << "lane " << lane << ", broken at x " << x << ", column " << c;
                }
            }
        }
    }
}

// Guests walk behind their counter, cut off where its top begins: in every
// frame and at every x from one row past the door to one past the
// bartender's end, the figure's lowest row is just above the counter top
// (one or two rows), never on it and never with floor showing under it.
TEST(Alignment, GuestsStandRightBehindTheirCounter)
{
    Room& r = room();
    FrameSet& guests = r.guests;
    for (std::uint16_t frame = 0; frame < GuestFrames; ++frame) {
        const Image& guest = *guests.frameAt(frame);
        const std::int32_t lowest = lowestOpaqueRow(guest);
        ASSERT_GT(lowest, guest.hotspot().y) << "frame " << frame;
        for (std::size_t lane = 0; lane < lanes::Count; ++lane) {
            const lanes::GuestLane& g = lanes::Guests[lane];
            const std::int32_t bottom = whole(g.y) - guest.hotspot().y + lowest;
            for (std::int32_t x = g.doorX - 1; x <= g.bartenderEndX + 1; ++x) {
                for (std::int32_t c = 0; c < guest.width(); ++c) {
                    if (!opaque(guest, c, lowest))
                        continue;
                    const std::int32_t px = x - guest.hotspot().x + c;
                    ASSERT_FALSE(r.isTop(px, bottom)) << "frame " << frame << ", lane " << lane << ", x " << x;
                    ASSERT_TRUE(r.isTop(px, bottom + 1) || r.isTop(px, bottom + 2))
                        << "frame " << frame << ", lane " << lane << ", x " << x << ": no counter under column " << px;
                }
            }
        }
    }
}

// The guests' centres walk above the top of their own counter.
TEST(Alignment, GuestRowsLieBehindTheCounterTop)
{
    const Room& r = room();
    for (std::size_t lane = 0; lane < lanes::Count; ++lane) {
        const lanes::GuestLane& g = lanes::Guests[lane];
        const lanes::GlassLane& glass = lanes::Glasses[lane];
        for (std::int32_t x = g.doorX; x <= g.bartenderEndX; ++x) {
            ASSERT_FALSE(r.isTop(x, whole(g.y))) << "lane " << lane << ", x " << x;
            // The counter top lies between the guest's row and the glass's.
            bool topBetween = false;
            for (std::int32_t y = whole(g.y); y <= whole(glass.launchY) + 20 && !topBetween; ++y)
                topBetween = r.isTop(x, y);
            ASSERT_TRUE(topBetween) << "lane " << lane << ", x " << x;
        }
    }
}

// Standing ready, the bartender's feet are on the floor behind the bar,
// not on the top of the counter below his lane.
TEST(Alignment, TheBartenderStandsOffTheCounterTops)
{
    Room& r = room();
    FrameSet& bar = r.bar;
    const Image& standing = *bar.frameAt(StandingPose);
    const std::int32_t lowest = lowestOpaqueRow(standing);
    for (std::size_t lane = 0; lane < lanes::Count; ++lane) {
        const lanes::Spot& spot = lanes::Bartender[lane].standing;
        const std::int32_t left = whole(spot.x) - standing.hotspot().x;
        const std::int32_t bottom = whole(spot.y) - standing.hotspot().y + lowest;
        for (std::int32_t c = 0; c < standing.width(); ++c) {
            if (opaque(standing, c, lowest)) {
                ASSERT_FALSE(r.isTop(left + c, bottom + 1)) << "lane " << lane << ", column " << left + c;
            }
        }
    }
}

// Behind the mugs and the score digits the room is one flat colour, and the
// digits' own ground is that colour, so they sit on it without a seam.
TEST(Alignment, TheScoreAndTheMugsSitOnOneFlatColour)
{
    Room& r = room();
    FrameSet& digits = r.digits;
    const std::int32_t digitHeight = digits.frameAt(0)->height();
    const std::int32_t top = whole(lanes::WarningsDisplayAt.y);
    const std::int32_t bottom = whole(lanes::ScoreDisplayAt.y) + digitHeight - 1;
    const std::int32_t left = std::min(whole(lanes::WarningsDisplayAt.x), whole(lanes::ScoreDisplayAt.x));
    const std::uint8_t plaque = r.at(left, top);
    for (std::int32_t y = top; y <= bottom; ++y)
        for (std::int32_t x = left; x < r.background.width(); ++x)
            ASSERT_EQ(r.at(x, y), plaque) << "at (" << x << ", " << y << ")";
    for (std::uint16_t d = 0; d < 10; ++d) {
        const Image& digit = *digits.frameAt(d);
        EXPECT_EQ(digit.row(0)[0], plaque) << "digit " << d;
        EXPECT_EQ(digit.row(digit.height() - 1)[digit.width() - 1], plaque) << "digit " << d;
    }
}

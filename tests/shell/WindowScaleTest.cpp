/*
 * Checks the whole-number window scale in three steps: the default for a screen, the reduction of
 * a request to the area available, and the choice between request, stored value and default. Each
 * test walks a table of cases and names the failing one in its message.
 */
#include "shell/WindowScale.h"

#include <gtest/gtest.h>

namespace velsker {
namespace {

TEST(WindowScale, TheDefaultTakesAboutThreeFifthsOfTheScreen)
{
    struct Case {
        std::int32_t width, height, scale;
    };
    // With the width of 552 per step used below, scale 2 is 1104 wide, a little under three fifths
    // of 1920. The last two rows pin the limits: never below 1, even for an empty screen, and no
    // more than 8.
    const Case cases[] = {
        {1920, 1080, 2},
        {1920, 1200, 2},
        {1920, 1040, 2},
        {3840, 2160, 4},
        {2560, 1440, 2},
        {1280, 1024, 1},
        {1024, 768, 1},
        {800, 600, 1},
        {0, 0, 1},
        {30000, 20000, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowScale::defaultScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

TEST(WindowScale, ARequestIsReducedToWhatFitsTheAvailableArea)
{
    struct Case {
        std::int32_t requested, width, height, scale;
    };
    // For 8 at 3840 wide, 7 x 552 = 3864 is still too wide, so 6 remains.
    const Case cases[] = {
        {3, 1280, 1024, 2}, // too wide: 3 x 552 > 1280
        {2, 1280, 1024, 2}, {2, 1280, 600, 1}, // too high with the menu and caption
        {4, 3840, 2160, 4}, {8, 3840, 2160, 6}, {3, 1024, 768, 1}, {2, 200, 100, 1}, // nothing fits: still 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowScale::fitScale(c.requested, c.width, c.height), c.scale)
            << c.requested << " at " << c.width << "x" << c.height;
    }
}

TEST(WindowScale, TheRequestWinsOverTheStoredScaleAndAReductionIsTold)
{
    struct Case {
        std::int32_t requested;
        std::uint32_t stored;
        WindowScale::Choice choice;
    };
    // At 1280 x 1024, where 2 is the largest that fits and 1 the default.
    const Case cases[] = {
        {0, 0, {1, 0}},
        {0, 2, {2, 0}},
        {0, 3, {2, 3}},
        {0, 9, {1, 0}}, // not a scale: the default
        {1, 2, {1, 0}},
        {3, 1, {2, 3}},
    };
    // A request of 0 leaves the choice to the stored scale. reducedFrom holds the scale that did
    // not fit, or 0 if nothing was reduced: stored 3 gives {2, 3}.
    for (const Case& c : cases) {
        const auto choice = WindowScale::choose(c.requested, c.stored, 1280, 1024);
        EXPECT_EQ(choice.scale, c.choice.scale) << c.requested << " " << c.stored;
        EXPECT_EQ(choice.reducedFrom, c.choice.reducedFrom) << c.requested << " " << c.stored;
    }
}

} // namespace
} // namespace velsker

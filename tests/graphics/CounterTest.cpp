/*
 * Tests a counter that stores its value together with a check computed from it, and a display that
 * draws a number as digits or as a row of icons. When a read or an addition finds that value and
 * check disagree, a flag shared by the whole program goes up. The display tests set target,
 * alignment, position and value, then draw, and read a canvas row back as the x and pixel value of
 * the blocks found there.
 */
#include "graphics/IntegrityFlag.h"
#include "graphics/NumberDisplay.h"
#include "graphics/ProtectedCounter.h"

#include "graphics/SceneFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace velsker {
namespace {

using test::RunStart;

// The flag outlives a single counter, so it is cleared on both sides: before, so that earlier code
// cannot fail a test, and after, so that a flag raised on purpose does not leak into the next one.
class CounterTest : public ::testing::Test {
protected:
    void SetUp() override { clearIntegrityFlag(); }
    void TearDown() override { clearIntegrityFlag(); }
};

TEST_F(CounterTest, SetAddGetKeepTheFlagDown)
{
    ProtectedCounter counter;
    EXPECT_EQ(counter.get(), 0);
    counter.set(41);
    counter.add(1);
    EXPECT_EQ(counter.get(), 42);
    counter.add(-50);
    EXPECT_EQ(counter.get(), -8);
    counter.set(std::numeric_limits<std::int32_t>::max());
    // Adding past the largest value wraps to the smallest, and the check follows, so an overflow
    // is not taken for tampering.
    counter.add(1);
    EXPECT_EQ(counter.get(), std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(integrityFlag());
}

TEST_F(CounterTest, BoundCellsHoldValueAndADifferentCheck)
{
    ProtectedCounter counter;
    counter.set(7);
    // Starting at -1 shows that binding itself copies the current value and its check into the
    // cells, before any further set or add.
    std::int32_t valueCell = -1;
    std::int32_t checkCell = -1;
    counter.bindStorage(&valueCell, &checkCell);
    EXPECT_EQ(valueCell, 7);
    EXPECT_EQ(checkCell, ProtectedCounter::checkFor(7));

    // Once bound, an addition has to update both cells, or the next read would raise the flag.
    counter.add(5);
    EXPECT_EQ(valueCell, 12);
    EXPECT_EQ(checkCell, ProtectedCounter::checkFor(12));
    EXPECT_EQ(counter.get(), 12);
    EXPECT_FALSE(integrityFlag());

    // A writer that copies the value into both cells is caught as well.
    for (std::int32_t v : {0, 1, -1, 12, 100000})
        EXPECT_NE(ProtectedCounter::checkFor(v), v);
}

// The check copy goes out in the score report, so its exact bits are part
// of what the server checks: value XOR 0x5A3C96E1, rotated left by 11.
// 0 gives 0x5A3C96E1 rotated, 0xE4B70AD1; the key itself gives 0.
TEST(ProtectedCounterCheck, ExactValues)
{
    struct Case {
        std::int32_t value;
        std::uint32_t check;
    };
    // XOR and rotation work bit by bit, so -1 gives the exact complement of the check for 0. The
    // smallest value has only bit 31 set, which lands on bit 10 (31 + 11 - 32), so its check
    // differs from 0xE4B70AD1 by 0x400.
    const Case cases[] = {
        {0, 0xE4B70AD1u},
        {1, 0xE4B702D1u}, // bit 0 lands on bit 11
        {0x00200000, 0xE4B70AD0u}, // bit 21 wraps round to bit 0
        {-1, 0x1B48F52Eu},
        {125, 0xE4B4E2D1u},
        {1303, 0xE49FB2D1u},
        {std::numeric_limits<std::int32_t>::max(), 0x1B48F12Eu},
        {std::numeric_limits<std::int32_t>::min(), 0xE4B70ED1u},
        {0x5A3C96E1, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(ProtectedCounter::checkFor(c.value)), c.check) << c.value;
}

TEST_F(CounterTest, StrayWritesRaiseTheFlag)
{
    struct Case {
        const char* what;
        bool toValueCell;
        bool detectWithAdd;
    };
    const Case cases[] = {
        {"value cell, read", true, false},
        {"value cell, added to", true, true},
        {"check cell, read", false, false},
    };
    for (const Case& c : cases) {
        // The previous case left the flag up, and the first expectation below needs it down.
        clearIntegrityFlag();
        ProtectedCounter counter;
        std::int32_t valueCell = 0;
        std::int32_t checkCell = 0;
        counter.bindStorage(&valueCell, &checkCell);
        counter.set(300);
        (c.toValueCell ? valueCell : checkCell) = 99999;
        // The write alone goes unnoticed, because the cells are compared only when the counter is
        // next used.
        EXPECT_FALSE(integrityFlag()) << c.what;
        // A read still returns the value cell as it stands: 99999 if that cell was hit, 300 if
        // only the check was.
        if (c.detectWithAdd)
            counter.add(1);
        else
            EXPECT_EQ(counter.get(), c.toValueCell ? 99999 : 300) << c.what;
        EXPECT_TRUE(integrityFlag()) << c.what;
    }
}

TEST_F(CounterTest, SetReplacesATamperedValueWithoutComplaint)
{
    ProtectedCounter counter;
    std::int32_t valueCell = 0;
    std::int32_t checkCell = 0;
    counter.bindStorage(&valueCell, &checkCell);
    valueCell = 5;
    // set writes both cells without comparing them first, so the mismatch made one line above is
    // gone before get looks.
    counter.set(0);
    EXPECT_EQ(counter.get(), 0);
    EXPECT_FALSE(integrityFlag());
}

// The display draws into a canvas of the picture's size; digit n is a
// 12 x 15 block of value 10 + n, the mug an 18 x 19 block of value 7.
class NumberDisplayTest : public CounterTest {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the flag is cleared only if that is called
        // here. TearDown is inherited and needs no such call.
        CounterTest::SetUp();
        canvas = test::filledImage(500, 300, 0);
        digits = test::numberedFrames(10, 12, 15);
        mug = test::filledImage(18, 19, 7);
    }
    std::unique_ptr<Image> canvas;
    std::unique_ptr<FrameSet> digits;
    std::unique_ptr<Image> mug;
};

TEST_F(NumberDisplayTest, DigitsArePlacedByAlignment)
{
    struct Case {
        std::int32_t value;
        std::int32_t x;
        std::int32_t alignment;
        std::vector<RunStart> expected;
    };
    // A digit takes 12 + 1 = 13 pixels. Alignment 1 starts at x, 0 centres on it and 2 ends at it:
    // 42 is 26 wide, so from 189 it starts at 189 - 13 = 176 when centred and at 189 - 26 = 163
    // when it ends there. Negative values show as a single 0.
    const Case cases[] = {
        {0, 350, 1, {{350, 10}}},
        {1234, 350, 1, {{350, 11}, {363, 12}, {376, 13}, {389, 14}}},
        {42, 189, 0, {{176, 14}, {189, 12}}},
        {7, 189, 0, {{183, 17}}}, // 13 / 2 truncates to 6
        {42, 189, 2, {{163, 14}, {176, 12}}},
        {42, 189, 9, {{189, 14}, {202, 12}}}, // unknown alignment: start at x
        {-5, 350, 1, {{350, 10}}},
        {std::numeric_limits<std::int32_t>::min(), 350, 1, {{350, 10}}},
    };
    for (const Case& c : cases) {
        // A fresh canvas, since blocks of the case before would otherwise be counted too.
        canvas = test::filledImage(500, 300, 0);
        NumberDisplay display(digits.get());
        EXPECT_EQ(display.kind, 3u);
        display.target = canvas.get();
        display.spacing = 1;
        display.alignment = c.alignment;
        display.setPositionXY(static_cast<float>(c.x), 284.0f);
        display.set(c.value);
        display.draw();
        EXPECT_EQ(test::runStarts(*canvas, 284), c.expected) << c.value << " at " << c.x;
        EXPECT_EQ(test::runStarts(*canvas, 283), std::vector<RunStart>{}) << "iy is the top row";
        // 284 + 14 is the bottom row of a digit 15 high, so the same blocks must still be there.
        EXPECT_EQ(test::runStarts(*canvas, 284 + 14).size(), c.expected.size());
    }
}

TEST_F(NumberDisplayTest, LastDigitStaysCurrent)
{
    NumberDisplay display(digits.get());
    display.target = canvas.get();
    display.set(1234);
    display.draw();
    // Drawing selects frames in the set lent to the display and does not put the old choice back,
    // so code that shares the set finds it changed.
    EXPECT_EQ(digits->currentIndex(), 4);
}

TEST_F(NumberDisplayTest, IconsAreCappedAndNeverNegative)
{
    struct Case {
        std::int32_t value;
        std::vector<std::int32_t> xs;
    };
    // Icons stand 18 + 3 = 21 pixels apart. A value of 9 is capped at six, and the last one starts
    // at 350 + 5 * 21 = 455.
    const Case cases[] = {
        {9, {350, 371, 392, 413, 434, 455}},
        {6, {350, 371, 392, 413, 434, 455}},
        {2, {350, 371}},
        {0, {}},
        {-3, {}},
    };
    for (const Case& c : cases) {
        canvas = test::filledImage(500, 300, 0);
        NumberDisplay display(mug.get(), 6);
        EXPECT_EQ(display.spacing, 3);
        display.target = canvas.get();
        display.setPositionXY(350.0f, 264.0f);
        display.set(c.value);
        display.draw();
        std::vector<std::int32_t> xs;
        for (const RunStart& run : test::runStarts(*canvas, 264))
            xs.push_back(run.x);
        EXPECT_EQ(xs, c.xs) << c.value;
    }
}

TEST_F(NumberDisplayTest, CentredIconsAndHugeCountsStayCheap)
{
    NumberDisplay centred(mug.get(), 6);
    centred.target = canvas.get();
    centred.alignment = 0;
    centred.setPositionXY(250.0f, 10.0f);
    centred.set(3); // 3 x 21 = 63 wide, starting 31 to the left
    centred.draw();
    EXPECT_EQ(test::runStarts(*canvas, 10), (std::vector<RunStart>{{219, 7}, {240, 7}, {261, 7}}));

    // Only the icons that land on the picture are drawn, and quickly.
    canvas = test::filledImage(500, 300, 0);
    NumberDisplay endless(mug.get(), std::numeric_limits<std::int32_t>::max());
    endless.target = canvas.get();
    endless.alignment = 0;
    endless.setPositionXY(250.0f, 10.0f);
    // The full row would be 21 * 2147483647 = 45097156587 pixels wide, far beyond 32 bits, so its
    // start has to be worked out in a wider type and the icons off the picture skipped without a
    // visit.
    endless.set(std::numeric_limits<std::int32_t>::max());
    endless.draw();
    // The row starts at 250 - 21 * (2^31 - 1) / 2, which puts an icon at
    // x = -12 (seen from column 0), the next at 9, and 25 on the picture.
    const auto runs = test::runStarts(*canvas, 10);
    ASSERT_EQ(runs.size(), 25u);
    EXPECT_EQ(runs[0], (RunStart{0, 7}));
    EXPECT_EQ(runs[1], (RunStart{9, 7}));
    // This icon starts at 492 and is cut by the right edge at 500; the next would start at 513.
    EXPECT_EQ(runs[24], (RunStart{9 + 23 * 21, 7}));
}

TEST_F(NumberDisplayTest, DisplayWithoutPicturesDrawsNothing)
{
    NumberDisplay counterOnly;
    counterOnly.target = canvas.get();
    counterOnly.set(12);
    counterOnly.draw();
    // A null icon with a positive value and a cap must be as harmless as having no picture at all.
    NumberDisplay noIcon(nullptr, 6);
    noIcon.target = canvas.get();
    noIcon.set(3);
    noIcon.draw();
    EXPECT_EQ(test::runStarts(*canvas, 100), std::vector<RunStart>{});
}

} // namespace
} // namespace velsker

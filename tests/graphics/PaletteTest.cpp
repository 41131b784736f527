/*
 * Checks the 256-entry colour palette and the parser for 8-bit bitmaps that can fill it. The
 * palette tests cover the default ramp, gradients and loading by resource number or path, where a
 * failed load must leave colours and handle alone. The bitmap test encodes one valid picture, then
 * shortens or alters its bytes to separate input that is still usable from input that must be
 * refused.
 */
#include "graphics/Palette.h"
#include "graphics/Bitmap.h"
#include "support/HeapBytes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velsker;
using velsker::test::HeapBytes;

TEST(Palette, ANewPaletteIsAGreyRamp)
{
    const Palette palette;
    EXPECT_EQ(palette.entry(0), (PaletteEntry{255, 255, 255, 4}));
    EXPECT_EQ(palette.entry(1), (PaletteEntry{254, 254, 254, 4}));
    // The ramp falls slightly faster than one level per entry: a fall of exactly one would give 20
    // here.
    EXPECT_EQ(palette.entry(235), (PaletteEntry{2, 2, 2, 4}));
    for (int i = 0; i < 236; ++i)
        EXPECT_EQ(palette.entry(static_cast<std::size_t>(i)).flags, 4) << i;
    EXPECT_NE(palette.handle(), 0u);
}

TEST(Palette, GradientCounts)
{
    Palette positive, negative, over;
    positive.setGradient(10, 20, {0, 0, 0}, {200, 100, 40});
    // Only the magnitude of the count matters; the range still runs upwards from entry 10.
    negative.setGradient(10, -20, {0, 0, 0}, {200, 100, 40});
    EXPECT_EQ(positive.entries(), negative.entries());
    // Entry 20 is step 10 of 20, so it gets half of the end colour. The divisor is the count
    // itself, so the last entry written stays short of the end colour.
    EXPECT_EQ(positive.entry(20), (PaletteEntry{100, 50, 20, 4}));

    const std::uint32_t before = over.handle();
    const std::uint32_t handle = over.setGradient(0, 1000, {255, 0, 0}, {0, 0, 255});
    EXPECT_NE(handle, before);
    EXPECT_EQ(over.handle(), handle);
    EXPECT_EQ(over.entry(0), (PaletteEntry{255, 0, 0, 4}));
    // The count is limited to 256: 255 * 255 / 256 gives 254, whereas dividing by 1000 would give
    // 65.
    EXPECT_EQ(over.entry(255).blue, 254);

    Palette tail;
    tail.setGradient(250, 20, {10, 10, 10}, {10, 10, 10}); // past entry 255: not written
    EXPECT_EQ(tail.entry(255), (PaletteEntry{10, 10, 10, 4}));
}

TEST(Palette, LoadsTheGamePaletteAndKeepsItsColoursOnFailure)
{
    Palette palette;
    ASSERT_NE(palette.loadFromBitmap(139), 0u);
    EXPECT_EQ(palette.entry(0), (PaletteEntry{255, 255, 255, 4}));
    EXPECT_EQ(palette.entry(1), (PaletteEntry{238, 238, 238, 4}));

    // A copy, so the comparison below is with the colours from before the failed loads.
    const auto entries = palette.entries();
    const std::uint32_t handle = palette.handle();
    EXPECT_EQ(palette.loadFromBitmap(4242), 0u);
    EXPECT_EQ(palette.loadFromBitmap("/nonexistent/palette.bmp"), 0u);
    EXPECT_EQ(palette.entries(), entries);
    EXPECT_EQ(palette.handle(), handle);
}

TEST(Bitmap, ParsesWhatIsThereAndRefusesTheRest)
{
    std::vector<std::array<std::uint8_t, 3>> colours(256);
    colours[1] = {238, 238, 238};
    const std::uint8_t pixel = 1;
    const std::vector<std::uint8_t> good = encodeBitmap8(1, 1, {&pixel, 1}, colours);

    const auto whole = parseBitmap(HeapBytes(good).span());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->colours.size(), 256u);
    EXPECT_EQ(whole->pixels, std::vector<std::uint8_t>{1});

    // A colour table cut short by the end of the file gives its entries.
    const std::vector<std::uint8_t> shortTable(good.begin(), good.begin() + 14 + 40 + 2 * 4 + 3);
    // The cut leaves both headers, two whole four-byte colours and three bytes of a third, which
    // is dropped.
    const auto cut = parseBitmap(HeapBytes(shortTable).span());
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->colours.size(), 2u);
    EXPECT_EQ(cut->colours[1], (std::array<std::uint8_t, 3>{238, 238, 238}));
    EXPECT_TRUE(cut->truncated);

    struct Bad {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    const Bad bad[] = {
        {"not BM", 0, 'X'},
        {"header size too small", 14, 20},
        {"header size past the file", 15, 0x10},
        {"width 0", 18, 0},
        {"huge width", 21, 0x7F},
    };
    for (const Bad& b : bad) {
        std::vector<std::uint8_t> bytes = good;
        // The width is a four-byte little-endian number, so all its bytes are cleared; the other
        // cases need only one byte changed.
        if (b.at == 18)
            bytes[18] = bytes[19] = bytes[20] = bytes[21] = 0;
        else
            bytes[b.at] = b.value;
        EXPECT_FALSE(parseBitmap(HeapBytes(bytes).span())) << b.what;
    }
    // Every prefix shorter than the 14-byte file header plus the 40-byte info header must be
    // refused, the empty one included.
    for (std::size_t length = 0; length < 14 + 40; ++length)
        EXPECT_FALSE(parseBitmap(HeapBytes(std::span<const std::uint8_t>(good.data(), length)).span())) << length;
}

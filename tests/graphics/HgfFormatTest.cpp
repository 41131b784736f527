/*
 * Tests the run-length coding of pictures in both directions. The codes open with an escape byte;
 * after it, a byte that differs from the escape is one pixel, and the escape itself introduces a
 * value and a count. Hand-written codes check the decoder and its limits, then pictures from a
 * seeded generator go through the encoder and back. The last test fixes the size of the smallest
 * frame and of a small set.
 */
#include "graphics/HgfFormat.h"
#include "support/HeapBytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace velsker;
using velsker::test::HeapBytes;

namespace {

// The buffer is filled with 0xEE first, so pixels that the decoder never wrote can be told from
// decoded ones.
std::vector<std::uint8_t> decodeAll(std::string_view codesHex, std::size_t pixels, hgf::DecodeResult& result)
{
    const HeapBytes codes = HeapBytes::fromHex(codesHex);
    std::vector<std::uint8_t> out(pixels, 0xEE);
    result = hgf::decode(codes.span(), out);
    return out;
}

} // namespace

TEST(HgfDecode, Codes)
{
    struct Case {
        const char* what;
        const char* codes; // starting with the escape byte
        std::size_t pixels;
        std::vector<std::uint8_t> expected;
        std::uint32_t consumed;
        bool runCut;
    };
    // In the overshooting case a pixel of 1 is followed by 255 fives with room for two: two are
    // written, all five bytes count as consumed and runCut is set. A run that lacks its count
    // writes nothing and does not set it. With 00 as the escape, the six bytes after it are two
    // runs of length 0, so only the end of the data stops the decoder.
    const Case cases[] = {
        {"literals", "09 01 02 03", 3, {1, 2, 3}, 4, false},
        {"a run", "09 09 05 04", 4, {5, 5, 5, 5}, 4, false},
        {"count 0 produces nothing", "09 09 05 00 07", 1, {7}, 5, false},
        {"escape as the value", "09 09 09 02", 2, {9, 9}, 4, false},
        {"stops at the last pixel", "09 01 02 03 04", 2, {1, 2}, 3, false},
        {"an overshooting run is cut", "09 01 09 05 FF", 3, {1, 5, 5}, 5, true},
        {"codes end early", "09 01", 3, {1, 0xEE, 0xEE}, 2, false},
        {"a run cut off by the end", "09 01 09 05", 3, {1, 0xEE, 0xEE}, 4, false},
        {"endless zero runs end with the data", "00 00 00 00 00 00 00", 5, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, 7, false},
        {"no pixels", "09 01 02", 0, {}, 1, false},
        {"no codes at all", "", 2, {0xEE, 0xEE}, 0, false},
    };
    for (const Case& c : cases) {
        hgf::DecodeResult result;
        EXPECT_EQ(decodeAll(c.codes, c.pixels, result), c.expected) << c.what;
        EXPECT_EQ(result.consumed, c.consumed) << c.what;
        EXPECT_EQ(result.runCut, c.runCut) << c.what;
    }
}

TEST(HgfDecode, RunsCrossRowEndsInTheWorkedExample)
{
    // The first two rows of an 18 x 19 mug icon.
    hgf::DecodeResult result;
    // The second FD run has ten pixels: eight finish row 0, after 4 + 6 pixels, and two begin row
    // 1. Runs therefore take no notice of the width. The bytes add up as 1 + 3 + 6 + 3 + 10 + 3 =
    // 26.
    const auto pixels =
        decodeAll("09  09 FD 04  47 24 04 1C 22 47  09 FD 0A  24 18 01 01 10 00 00 01 18 06  09 FD 06", 36, result);
    const std::vector<std::uint8_t> row0 = {
        0xFD, 0xFD, 0xFD, 0xFD, 0x47, 0x24, 0x04, 0x1C, 0x22, 0x47, 0xFD, 0xFD, 0xFD, 0xFD, 0xFD, 0xFD, 0xFD, 0xFD};
    const std::vector<std::uint8_t> row1 = {
        0xFD, 0xFD, 0x24, 0x18, 0x01, 0x01, 0x10, 0x00, 0x00, 0x01, 0x18, 0x06, 0xFD, 0xFD, 0xFD, 0xFD, 0xFD, 0xFD};
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 18), row0);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + 18, pixels.end()), row1);
    EXPECT_EQ(result.consumed, 26u);
    EXPECT_EQ(result.produced, 36u);
}

TEST(HgfEncode, RoundTripsAndKeepsTheStoredProperties)
{
    // A fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
        // Both sizes can come out as 0, so empty frames take part in the round trip too.
        const auto width = static_cast<std::uint16_t>(random() % 40);
        const auto height = static_cast<std::uint16_t>(random() % 12);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
        // In one trial out of ten the pixels count up through the byte values. A picture of 256
        // pixels or more then uses them all, and the escape must also occur as a pixel.
        const bool allValues = trial % 10 == 0; // no free value for the escape
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if (allValues)
                pixels[i] = static_cast<std::uint8_t>(i);
            else
                pixels[i] = random() % 3 == 0 ? 253 : static_cast<std::uint8_t>(random() % 6);
        }
        const std::vector<std::uint8_t> frame = hgf::encodeFrame(width, height, pixels);
        ASSERT_GE(frame.size(), hgf::HeaderSize + 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.data())), "hgf/rle");
        EXPECT_EQ(frame[8] << 8 | frame[9], width);
        EXPECT_EQ(frame[10] << 8 | frame[11], height);

        std::vector<std::uint8_t> decoded(pixels.size());
        const auto codes = std::span<const std::uint8_t>(frame).subspan(hgf::HeaderSize);
        const hgf::DecodeResult result = hgf::decode(codes, decoded);
        EXPECT_EQ(decoded, pixels);
        EXPECT_EQ(result.consumed, codes.size()); // ends exactly at its last byte
        EXPECT_FALSE(result.runCut);
        // With a free value at hand the encoder has to choose it, since a pixel equal to the
        // escape could only be written as a run.
        if (!allValues) {
            for (std::uint8_t p : pixels)
                ASSERT_NE(p, codes[0]) << "the escape value is not a pixel";
        }
    }
}

TEST(HgfEncode, EmptyFrameIsThirteenBytesAndSetsCountTheirFrames)
{
    // One side of 0 is enough to leave no pixels, so only the 12 bytes of header and the escape
    // remain.
    EXPECT_EQ(hgf::encodeFrame(0, 5, {}).size(), 13u);
    EXPECT_EQ(hgf::encodeFrame(7, 0, {}).size(), 13u);
    const std::vector<hgf::FrameData> frames(3, hgf::FrameData{1, 1, {4}});
    const std::vector<std::uint8_t> set = hgf::encodeFrameSet(frames);
    EXPECT_EQ(set[0], 0);
    EXPECT_EQ(set[1], 3);
    // Two bytes of count, then three frames of 12 + 1 + 1 bytes, 44 in all.
    EXPECT_EQ(set.size(), 2u + 3 * 14);
}

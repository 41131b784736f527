/*
 * Tests a paletted image: reading it from a stream, loading it from a bitmap file, viewing memory
 * that belongs to someone else, and the data derived from its pixels. That data is the hotspot,
 * collision box, transparency, run table and collision masks. Pictures for the tables are typed as
 * text, filled in through row pointers, scanned for transparency and only then handed to the
 * builders. A new image is 16 x 16, a size that several tests use to show that nothing was
 * changed.
 */
#include "graphics/Image.h"
#include "graphics/Bitmap.h"
#include "graphics/DataStream.h"
#include "support/HeapBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace velsker;
using velsker::test::HeapBytes;
using velsker::test::TagHex;

namespace {

// Makes an image from text, where a dot is a transparent pixel and another character stands for
// its own code. The first row sets the width, so there must be one and no row may be longer.
void fill(Image& image, const std::vector<std::string>& rows)
{
    image.create(static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            image.row(static_cast<std::int32_t>(r))[c] =
                rows[r][c] == '.' ? TransparentIndex : static_cast<std::uint8_t>(rows[r][c]);
    // The pixels were written straight into the rows after create, so the transparency has to be
    // worked out again here.
    image.scanTransparency();
}

} // namespace

TEST(Image, ReadFrameFailsWithoutMovingTheStream)
{
    struct Case {
        const char* what;
        std::string hex;
    };
    // The 16 x 16 case needs 256 pixels, but its single run can give at most 255, so it is
    // refused. Two sides of 65535 multiply to 4294836225, which no longer fits a signed 32-bit
    // number.
    const Case cases[] = {
        {"no tag", "68 67 66 2F 72 6C 66 00  00 01 00 01 09 05"},
        {"header cut short", std::string(TagHex) + " 00 01 00"},
        {"no escape byte", std::string(TagHex) + " 00 01 00 01"},
        {"more pixels than the data can hold", std::string(TagHex) + " 00 10 00 10 09 09 05 FF"},
        {"sizes beyond any picture", std::string(TagHex) + " FF FF FF FF 09"},
    };
    for (const Case& c : cases) {
        const HeapBytes bytes = HeapBytes::fromHex(c.hex);
        DataStream stream;
        stream.openMemory(bytes.span());
        Image image;
        EXPECT_FALSE(image.readFrame(stream)) << c.what;
        // Some cases fail only after a good tag, so the position has to be taken back to the start
        // of the frame, not merely left where the reading stopped.
        EXPECT_EQ(stream.position(), 0u) << c.what;
        EXPECT_EQ(image.width(), 16) << c.what;
    }
}

TEST(Image, ReadFrameSetsSizesHotspotAndTransparency)
{
    // After the escape 09 come a 1, two transparent pixels, a 2 and two 3s, which fill 3 x 2. The
    // closing 77 belongs to whatever follows and must stay unread.
    const HeapBytes bytes = HeapBytes::fromHex(std::string(TagHex) + " 00 03 00 02 09  01 09 FD 02 02 09 03 02  77");
    DataStream stream;
    stream.openMemory(bytes.span());
    Image image;
    ASSERT_TRUE(image.readFrame(stream));
    EXPECT_EQ(stream.position(), bytes.span().size() - 1); // stands on the next byte
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);
    EXPECT_EQ(image.hotspot(), (Point{1, 1}));
    // The box is inclusive: it ends on the last column, 2, and the last row, 1.
    EXPECT_EQ(image.collisionBox(), (Rect{0, 0, 2, 1}));
    EXPECT_TRUE(image.hasTransparency());
    const std::vector<std::uint8_t> pixels(image.pixels().bytes(), image.pixels().bytes() + 6);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{1, 253, 253, 2, 3, 3}));
}

TEST(Image, AFrameWithoutPixelsIsItsHeaderAndEscape)
{
    for (const char* sizes : {" 00 00 00 05 ", " 00 07 00 00 "}) {
        const HeapBytes bytes = HeapBytes::fromHex(std::string(TagHex) + sizes + "09  68");
        DataStream stream;
        stream.openMemory(bytes.span());
        Image image;
        ASSERT_TRUE(image.readFrame(stream)) << sizes;
        // 12 bytes of header and the escape are taken even without pixels; otherwise the next
        // frame of a set would be read from the wrong place.
        EXPECT_EQ(stream.position(), 13u) << sizes;
        EXPECT_EQ(image.pixels().size(), 0u) << sizes;
        EXPECT_FALSE(image.hasTransparency()) << sizes;
    }
}

TEST(Image, HotspotIsHalfTheSize)
{
    Image image;
    image.create(75, 104);
    // Halves are cut off: 75 / 2 gives 37, and a single pixel gives 0.
    EXPECT_EQ(image.hotspot(), (Point{37, 52}));
    image.create(1, 1);
    EXPECT_EQ(image.hotspot(), (Point{0, 0}));
    EXPECT_FALSE(image.hasTransparency());
}

TEST(Image, RunTables)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool made;
        std::vector<std::uint32_t> runs;
    };
    // A row's runs alternate between transparent and opaque, beginning with transparent, so a row
    // that opens with an opaque pixel starts with 0. Runs do not go on into the next row. The
    // opaque case has 4 runs for 16 pixels, exactly a quarter, and is still made; two pixels with
    // two runs are over the limit.
    const Case cases[] = {
        {"opaque 8 x 2", {"AAAAAAAA", "AAAAAAAA"}, true, {0, 8, 0, 8}},
        {"transparent 1 wide: more runs than a quarter of the pixels", {".", "."}, false, {}},
        {"mixed rows", {"....AAAA........", "A..............A", "................"}, true, {4, 4, 8, 0, 1, 14, 1, 16}},
        {"too many runs", {"A.A.A.A.", "A.A.A.A."}, false, {}},
    };
    for (const Case& c : cases) {
        Image image;
        fill(image, c.rows);
        image.buildRunTable();
        ASSERT_EQ(image.runTable() != nullptr, c.made) << c.what;
        if (c.made) {
            EXPECT_EQ(image.runTable()->runs, c.runs) << c.what;
        }
    }
}

TEST(Image, CollisionMasksHoldOpaquePixelsShifted)
{
    Image image;
    fill(image, {"A..A....A", "........."});
    image.buildCollisionMasks();
    // There is a mask for each of the eight shifts, in which bit k of a row, lowest bit first,
    // stands for pixel shift + k.
    for (int shift = 0; shift < 8; ++shift) {
        const PixelBuffer* mask = image.collisionMask(shift);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->width(), 3); // ceil(9 / 8) + 1
        EXPECT_EQ(mask->height(), 2);
        const std::uint8_t* row = mask->row(0);
        // Goes through all three bytes of the row, so bits past the ninth pixel are checked to be
        // clear as well.
        for (int k = 0; k < 24; ++k) {
            const int x = shift + k;
            const bool opaque = x == 0 || x == 3 || x == 8;
            EXPECT_EQ((row[k / 8] >> (k % 8) & 1) != 0, opaque) << "shift " << shift << " bit " << k;
        }
        EXPECT_EQ(mask->row(1)[0] | mask->row(1)[1] | mask->row(1)[2], 0);
    }
    // With shift 3, bit 0 is pixel 3 and bit 5 is pixel 8.
    EXPECT_EQ(image.collisionMask(3)->row(0)[0], 0b00100001);
}

TEST(Image, LoadsEightBitBitmapFilesBottomUp)
{
    // 3 x 2 pixels: stored rows are bottom first and padded to 4 bytes.
    const std::vector<std::uint8_t> top = {1, 2, 3}, bottom = {4, 5, 253};
    // The encoder is given the rows from the top down, so reading them back in that order shows
    // that the loader undoes the stored order and drops the padding.
    std::vector<std::uint8_t> pixels = top;
    pixels.insert(pixels.end(), bottom.begin(), bottom.end());
    const std::vector<std::uint8_t> file = encodeBitmap8(3, 2, pixels, {});
    const auto path = (std::filesystem::temp_directory_path() / "velsker-test.bmp").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    Image image(path);
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(image.row(0), image.row(0) + 3), top);
    EXPECT_EQ(std::vector<std::uint8_t>(image.row(1), image.row(1) + 3), bottom);
    EXPECT_TRUE(image.hasTransparency());
    EXPECT_EQ(image.hotspot(), (Point{1, 1}));

    Image missing("/nonexistent/velsker.bmp");
    // A file that cannot be loaded leaves an image without size or pixels, unlike a failed
    // readFrame, which keeps the 16 x 16.
    EXPECT_EQ(missing.width(), 0);
    EXPECT_EQ(missing.pixels().bytes(), nullptr);
}

TEST(Image, AttachedPixelsAreViewedNotOwned)
{
    // Declared before the image, so the memory is destroyed after the view of it.
    std::vector<std::uint8_t> memory(420 * 300, 0);
    Image image;
    image.attachPixels(memory.data(), 420, 300);
    EXPECT_FALSE(image.pixels().owned());
    // Rows follow one another without padding, so row 1 begins exactly one width in.
    EXPECT_EQ(image.row(1), memory.data() + 420);
    EXPECT_EQ(image.hotspot(), (Point{8, 8})); // left as the 16 x 16 image had it
}

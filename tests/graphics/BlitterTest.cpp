/*
 * Checks the ways of drawing one image onto another against a slow, plain model. Typically a test
 * fills a destination with a known pattern, works out the expected picture with reference(), draws
 * through blit() or through one path directly, and compares whole buffers, so a stray write in the
 * image fails as surely as a missing pixel. Random shapes come from fixed seeds and plain
 * remainders, so a failing trial comes back on the next run. A run table serves one block size at
 * a time and is rebuilt for each size tried.
 */
#include "graphics/Blitter.h"
#include "graphics/FrameSet.h"
#include "graphics/Image.h"
#include "graphics/PixelSpans.h"
#include "graphics/WideBlocks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace velsker;

namespace {

// What every blit must give: each visible source pixel other than 253
// replaces the destination pixel.
std::vector<std::uint8_t> reference(const Image& destination, const Image& source, int x, int y)
{
    std::vector<std::uint8_t> out(
        destination.pixels().bytes(), destination.pixels().bytes() + destination.pixels().size());
    for (int r = 0; r < source.height(); ++r)
        for (int c = 0; c < source.width(); ++c) {
            // Clipping is decided pixel by pixel: with x = -3 the columns 0 to 2 give a negative
            // dx and column 3 lands at 0. The output is indexed as rows of exactly width bytes,
            // with no padding between them.
            const int dx = x + c, dy = y + r;
            const std::uint8_t p = source.row(r)[c];
            if (dx >= 0 && dy >= 0 && dx < destination.width() && dy < destination.height() && p != TransparentIndex)
                out[static_cast<std::size_t>(dy * destination.width() + dx)] = p;
        }
    return out;
}

std::vector<std::uint8_t> pixelsOf(const Image& image)
{
    return {image.pixels().bytes(), image.pixels().bytes() + image.pixels().size()};
}

void background(Image& image, int width, int height)
{
    image.create(width, height);
    // The values run from 100 to 149, never 253, and differ between neighbours in a row and in a
    // column. A source that stays below 100 therefore changes every pixel it draws.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image.row(r)[c] = static_cast<std::uint8_t>(100 + (r * 7 + c) % 50);
}

// A figure-like sprite: an opaque blob in the middle with holes, 253 around.
std::unique_ptr<Image> randomSprite(std::mt19937& random, int width, int height, int density)
{
    auto image = std::make_unique<Image>();
    image->create(width, height);
    for (int r = 0; r < height; ++r) {
        // Left is 0 to width - 1 and right is left to width, so a row can be empty or reach the
        // last column. For width 20 and left 19, right is 19 (nothing) or 20 (one column).
        const int left = static_cast<int>(random() % static_cast<unsigned>(width));
        const int right = left + static_cast<int>(random() % static_cast<unsigned>(width - left + 1));
        for (int c = 0; c < width; ++c) {
            const bool inside = c >= left && c < right && static_cast<int>(random() % 100) < density;
            image->row(r)[c] = inside ? static_cast<std::uint8_t>(1 + random() % 200) : TransparentIndex;
        }
    }
    image->scanTransparency();
    return image;
}

using Path = void (*)(Image&, const Image&, std::int32_t, std::int32_t, const BlitArea&);

void expectPath(Path path, const Image& source, int x, int y, const char* name, int destinationWidth = 137)
{
    Image destination;
    background(destination, destinationWidth, 23);
    const auto expected = reference(destination, source, x, y);
    BlitArea area;
    // When nothing is visible the path is not called; the expected picture is then the bare
    // background, so the comparison still holds.
    if (clipBlit(destination, source, x, y, area))
        path(destination, source, x, y, area);
    EXPECT_EQ(pixelsOf(destination), expected)
        << name << " at " << x << "," << y << " size " << source.width() << "x" << source.height();
}

} // namespace

TEST(Blitter, ClipsOnEverySideAndCorner)
{
    std::mt19937 random(3);
    FrameSet set; // builds the run tables
    set.addFrame(randomSprite(random, 20, 9, 80));
    const Image& sprite = *set.current();
    Image destination;
    background(destination, 37, 23);

    // For a sprite 20 wide on 37 columns, -20 and 37 show nothing, -19 and 36 one column, and 17
    // is the last x that fits whole.
    const int xs[] = {-25, -20, -19, -3, 0, 5, 17, 36, 37, 40};
    const int ys[] = {-10, -9, -8, -2, 0, 7, 14, 15, 22, 23};
    for (int x : xs)
        for (int y : ys) {
            Image d;
            background(d, 37, 23);
            const auto expected = reference(d, sprite, x, y);
            d.blit(sprite, x, y);
            EXPECT_EQ(pixelsOf(d), expected) << x << "," << y;
            expectPath(blitKeyed, sprite, x, y, "keyed", 37);
            // The run path is tried only with all columns and the top row in view. A cut at the
            // bottom is allowed, as at y = 15, where 8 of the 9 rows are drawn.
            if (x >= 0 && x + sprite.width() <= 37 && y >= 0)
                expectPath(blitRuns, sprite, x, y, "runs", 37);
        }
}

TEST(Blitter, ColumnsAndRowsAtTheEdges)
{
    Image source;
    source.create(4, 2);
    for (int i = 0; i < 8; ++i)
        source.pixels().bytes()[i] = static_cast<std::uint8_t>(i + 1);
    struct Case {
        int x;
        int drawn; // columns of the source that land
    };
    const Case cases[] = {{-3, 1}, {-4, 0}, {35, 2}, {36, 1}, {37, 0}, {0, 4}};
    for (const Case& c : cases) {
        Image destination;
        background(destination, 37, 23);
        const auto before = pixelsOf(destination);
        destination.blit(source, c.x, 0);
        // The source holds 1 to 8 and the background 100 or more, so each pixel drawn counts as a
        // change.
        int changed = 0;
        for (int col = 0; col < 37; ++col)
            changed += destination.row(0)[col] != before[static_cast<std::size_t>(col)];
        EXPECT_EQ(changed, c.drawn) << c.x;
    }
    Image destination;
    background(destination, 37, 23);
    destination.blit(source, -3, 0);
    EXPECT_EQ(destination.row(0)[0], 4); // the source's last column
}

TEST(Blitter, EveryPathGivesTheSamePictureForAnyShape)
{
    // Widths below, at and above the 8-, 16-, 32- and 64-pixel blocks of the
    // paths, with the run tables compiled for each block size this
    // processor has.
    std::mt19937 random(11);
    for (int trial = 0; trial < 600; ++trial) {
        const int width = 1 + static_cast<int>(random() % 100);
        const int height = 1 + static_cast<int>(random() % 8);
        FrameSet set;
        set.addFrame(randomSprite(random, width, height, static_cast<int>(random() % 101)));
        Image& sprite = *set.current();
        const int x = static_cast<int>(random() % 160) - 40;
        const int y = static_cast<int>(random() % 40) - 12;
        for (int blocks = 16; blocks <= widestBlock(); blocks *= 2) {
            // Each call sets up the table for this block size or leaves none, so the pointer is
            // checked before the run path is used. The blit after the loop finds the sprite as the
            // last call left it.
            sprite.buildRunTable(blocks);
            if (sprite.runTable() && x >= 0 && x + width <= 137 && y >= 0)
                expectPath(blitRuns, sprite, x, y, "runs");
        }
        expectPath(blitKeyed, sprite, x, y, "keyed");
        Image d;
        background(d, 137, 23);
        const auto expected = reference(d, sprite, x, y);
        d.blit(sprite, x, y);
        ASSERT_EQ(pixelsOf(d), expected) << "blit trial " << trial;
    }
}

TEST(Blitter, EveryWindowOfARowDrawsAsTheReference)
{
    // One row of the sprite for each stretch [left, right) of opaque pixels
    // a row of its width can hold, and an empty row: windows of one block
    // and more, windows that end a block early or late, short windows
    // widened at either end of the row. Drawn through every compiled form
    // this processor has, at two offsets.
    for (const int width : {16, 17, 31, 32, 33, 47, 63, 64, 65, 96, 100}) {
        Image sprite;
        // A row of 16 pixels has 16 + 15 + ... + 1 = 136 stretches; with row 0, which stays empty,
        // that makes 137 rows.
        sprite.create(width, 1 + width * (width + 1) / 2);
        std::fill_n(sprite.pixels().bytes(), sprite.pixels().size(), TransparentIndex);
        int r = 1;
        for (int left = 0; left < width; ++left)
            for (int right = left + 1; right <= width; ++right, ++r)
                for (int c = left; c < right; ++c)
                    sprite.row(r)[c] = static_cast<std::uint8_t>(1 + (r + c) % 99);
        sprite.scanTransparency();
        for (int blocks = 16; blocks <= widestBlock(); blocks *= 2) {
            sprite.buildRunTable(blocks);
            ASSERT_NE(sprite.runTable(), nullptr) << width;
            for (const int x : {0, 5}) {
                Image destination;
                // Of the nine spare columns all are on the right at x = 0, while x = 5 leaves 5 on
                // the left and 4 on the right, so a block that writes beyond the sprite changes
                // background that is compared.
                background(destination, width + 9, sprite.height());
                const auto expected = reference(destination, sprite, x, 0);
                BlitArea area;
                ASSERT_TRUE(clipBlit(destination, sprite, x, 0, area));
                blitRuns(destination, sprite, x, 0, area);
                EXPECT_EQ(pixelsOf(destination), expected) << "width " << width << " blocks " << blocks << " at " << x;
            }
        }
    }
}

TEST(Blitter, SpansOfEveryLength)
{
    std::mt19937 random(5);
    for (int n = 0; n <= 140; ++n) {
        std::vector<std::uint8_t> source(static_cast<std::size_t>(n)), destination(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // About half of the source is transparent; the rest is below 200 and the destination
            // 200 to 249, so a pixel wrongly kept or replaced always shows.
            source[static_cast<std::size_t>(i)] =
                random() % 2 ? TransparentIndex : static_cast<std::uint8_t>(random() % 200);
            destination[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(200 + i % 50);
        }
        std::vector<std::uint8_t> expected = destination;
        for (int i = 0; i < n; ++i)
            if (source[static_cast<std::size_t>(i)] != TransparentIndex)
                expected[static_cast<std::size_t>(i)] = source[static_cast<std::size_t>(i)];
        std::vector<std::uint8_t> viaSpans = destination;
        spans::keyed(viaSpans.data(), source.data(), n);
        EXPECT_EQ(viaSpans, expected) << n;
        // The 32-pixel copy is called only with rows of at least 32 pixels, while the 64-pixel
        // forms below are given every length from 0.
        if (widestBlock() >= 32 && n >= 32) {
            std::vector<std::uint8_t> copiedWide(static_cast<std::size_t>(n), 0);
            copyRows32(copiedWide.data(), n, source.data(), n, n, 1);
            EXPECT_EQ(copiedWide, source) << n;
        }
        if (widestBlock() == 64) {
            std::vector<std::uint8_t> viaWide = destination;
            blitKeyedRows64(viaWide.data(), n, source.data(), n, n, 1);
            EXPECT_EQ(viaWide, expected) << n;
            std::vector<std::uint8_t> copiedWide(static_cast<std::size_t>(n), 0);
            copyRows64(copiedWide.data(), n, source.data(), n, n, 1);
            EXPECT_EQ(copiedWide, source) << n;
        }
        std::vector<std::uint8_t> copied(static_cast<std::size_t>(n), 0);
        spans::copy(copied.data(), source.data(), n);
        EXPECT_EQ(copied, source) << n;
    }
}

TEST(Blitter, OpaqueSourcesAreCopiedWhole)
{
    Image source;
    source.create(12, 15);
    // The 180 pixels get 0 to 179, none of them 253, so the keyed reference and a plain copy
    // agree.
    for (std::uint32_t i = 0; i < source.pixels().size(); ++i)
        source.pixels().bytes()[i] = static_cast<std::uint8_t>(i % 250);
    for (int x : {-5, 0, 30}) {
        expectPath(blitOpaque, source, x, 3, "opaque", 37);
        Image d;
        background(d, 37, 23);
        const auto expected = reference(d, source, x, 3);
        d.blit(source, x, 3);
        EXPECT_EQ(pixelsOf(d), expected);
    }
}

TEST(Blitter, AFullyTransparentSpriteDrawsNothing)
{
    Image source;
    source.create(1, 5);
    std::fill_n(source.pixels().bytes(), 5, TransparentIndex);
    source.scanTransparency();
    source.buildRunTable();
    // With no opaque pixel there is no table, and blit has to manage without one.
    EXPECT_EQ(source.runTable(), nullptr);
    Image d;
    background(d, 37, 23);
    const auto before = pixelsOf(d);
    d.blit(source, 3, 3);
    EXPECT_EQ(pixelsOf(d), before);
}

TEST(Blitter, TheGamesSpritesDrawAsTheReferenceWithEveryBlockSize)
{
    // The program's own figures at every position along a row of the back
    // buffer, inside and cut at its edges, through every compiled form this
    // processor has.
    FrameSet people, guests, digits;
    ASSERT_TRUE(people.load(282));
    ASSERT_TRUE(guests.load(283));
    ASSERT_TRUE(digits.load(280));
    Image mug{257};
    // The list only borrows: the frames belong to the three sets, which must outlive its use.
    std::vector<Image*> sprites{&mug};
    for (FrameSet* set : {&people, &guests, &digits}) {
        for (std::int32_t frame = 0; frame < set->frameCount(); ++frame) {
            sprites.push_back(set->frameAt(static_cast<std::uint16_t>(frame)));
        }
    }
    for (Image* sprite : sprites) {
        for (int blocks = 16; blocks <= widestBlock(); blocks *= 2) {
            sprite->buildRunTable(blocks);
            // The first x leaves one column in view. Steps of 7 share no factor with 16, so 16
            // steps in a row take x through every remainder of a 16-pixel block.
            for (int x = -sprite->width() + 1; x < 140; x += 7) {
                // Cut by three rows at the top, flush with the top, and flush with the bottom; a
                // sprite taller than 23 gets a negative y from the last one and is cut at the top
                // again.
                for (int y : {-3, 0, 23 - sprite->height()}) {
                    Image d;
                    background(d, 140, 23);
                    const auto expected = reference(d, *sprite, x, y);
                    d.blit(*sprite, x, y);
                    ASSERT_EQ(pixelsOf(d), expected) << sprite->width() << "x" << sprite->height() << " blocks "
                                                     << blocks << " at " << x << "," << y;
                }
            }
        }
    }
}

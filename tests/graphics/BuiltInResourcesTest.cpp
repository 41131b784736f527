#include "graphics/Bitmap.h"
#include "graphics/DataStream.h"
#include "graphics/FrameSet.h"
#include "graphics/HgfFormat.h"
#include "graphics/Image.h"
#include "platform/ResourceTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velsker;

namespace {

struct Size {
    int width;
    int height;
};

struct PictureResource {
    std::uint16_t id;
    bool frameSet;
    std::vector<Size> sizes;
};

std::vector<Size> repeat(Size size, int times) { return std::vector<Size>(static_cast<std::size_t>(times), size); }

std::vector<PictureResource> pictureTable()
{
    std::vector<Size> bartender = {{66, 104}, {75, 104}, {52, 104}, {71, 104}, {60, 104}};
    const auto glasses = repeat({54, 41}, 4);
    bartender.insert(bartender.end(), glasses.begin(), glasses.end());
    return {
        {242, true, {{752, 14}}},
        {246, true, repeat({424, 300}, 2)},
        {256, false, {{424, 300}}},
        {257, false, {{18, 19}}},
        {280, true, repeat({12, 15}, 10)},
        {282, true, bartender},
        {283, true, repeat({64, 72}, 15)},
        {287, true, {{285, 38}, {72, 72}, {72, 72}}},
        {288, true, {{132, 38}, {72, 72}, {72, 72}}},
    };
}

} // namespace

// Every picture decodes to exactly its pixels without cutting a run, and its
// last frame ends exactly at its last byte.
TEST(BuiltInResources, EveryPictureHasItsFormFramesAndSizes)
{
    for (const PictureResource& expected : pictureTable()) {
        const EmbeddedResource* resource = findEmbeddedResource(ResourceType::RcData, expected.id);
        ASSERT_NE(resource, nullptr) << expected.id;
        const auto bytes = resource->bytes();
        std::size_t at = 0;
        if (expected.frameSet) {
            ASSERT_GE(bytes.size(), 2u);
            EXPECT_EQ(bytes[0] << 8 | bytes[1], static_cast<int>(expected.sizes.size())) << expected.id;
            at = 2;
        }
        for (std::size_t f = 0; f < expected.sizes.size(); ++f) {
            ASSERT_LE(at + hgf::HeaderSize + 1, bytes.size()) << expected.id;
            const auto frame = bytes.subspan(at);
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(frame.data())), "hgf/rle") << expected.id << " frame " << f;
            const int width = frame[8] << 8 | frame[9], height = frame[10] << 8 | frame[11];
            EXPECT_EQ(width, expected.sizes[f].width) << expected.id << " frame " << f;
            EXPECT_EQ(height, expected.sizes[f].height) << expected.id << " frame " << f;
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
            const hgf::DecodeResult result = hgf::decode(frame.subspan(hgf::HeaderSize), pixels);
            EXPECT_EQ(result.produced, pixels.size()) << expected.id << " frame " << f;
            EXPECT_FALSE(result.runCut) << expected.id << " frame " << f;
            at += hgf::HeaderSize + result.consumed;
        }
        EXPECT_EQ(at, bytes.size()) << expected.id;
    }
}

TEST(BuiltInResources, LoadersReadThePictures)
{
    Image background(256);
    EXPECT_EQ(background.width(), 424);
    EXPECT_FALSE(background.hasTransparency());
    Image mug(257);
    EXPECT_EQ(mug.height(), 19);
    EXPECT_TRUE(mug.hasTransparency());
    FrameSet guests;
    ASSERT_TRUE(guests.load(283));
    EXPECT_EQ(guests.frameCount(), 15);
    EXPECT_NE(guests.current()->runTable(), nullptr);
}

TEST(BuiltInResources, ThePaletteBitmapIsOneEightBitPixelWithAFullColourTable)
{
    const EmbeddedResource* resource = findEmbeddedResource(ResourceType::Bitmap, 139);
    ASSERT_NE(resource, nullptr);
    const auto bitmap = parseBitmap(resource->bytes());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 1);
    EXPECT_EQ(bitmap->height, 1);
    EXPECT_EQ(bitmap->bitsPerPixel, 8);
    ASSERT_EQ(bitmap->colours.size(), 256u);
    EXPECT_EQ(bitmap->colours[0], (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(bitmap->colours[1], (std::array<std::uint8_t, 3>{238, 238, 238}));
    // The embedded resources are not found by the RCDATA lookup.
    DataStream stream;
    EXPECT_FALSE(stream.open(139));
}

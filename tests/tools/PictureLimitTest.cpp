// The resource tool's encoder writes only pictures the readers take. One
// limit on a picture's pixels for all: what the tool encodes from a PNG,
// the game and the tool's inspection read whole; a larger PNG is refused
// with its size, and a frame that claims more pixels is reported as too
// large, not as cut short. A frame set's count bounds its pictures.

#include "ResourceLayout.h"
#include "ResourceManifest.h"
#include "graphics/DataStream.h"
#include "graphics/HgfFormat.h"
#include "graphics/Image.h"
#include "ports/png/PngFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velsker::tools {
namespace {

TEST(PictureLimit, TheEncoderTakesExactlyWhatTheReadersRead)
{
    struct Case {
        std::int32_t width;
        std::int32_t height;
        bool encoded;
    };
    const Case cases[] = {{4096, 4096, true}, {16384, 1024, true}, {4097, 4096, false}, {5000, 5000, false}};
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("velsker-picture-limit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const std::string path = (folder / (size + ".png")).string();
        IndexedPng png{c.width, c.height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height), 1),
            {{0, 0, 0}, {255, 255, 255}}};
        std::string error;
        ASSERT_TRUE(writeIndexedPng(path, png, error)) << error;

        ManifestEntry entry;
        entry.form = "single";
        entry.sources = {path};
        const auto bytes = buildEntry(entry, error);
        std::filesystem::remove(path);
        ASSERT_EQ(bytes.has_value(), c.encoded) << size << ": " << error;
        if (c.encoded) {
            EXPECT_EQ(inspect(*bytes, Form::Single).problem, "") << size;
            DataStream stream;
            stream.openMemory(*bytes);
            Image image;
            ASSERT_TRUE(image.readFrame(stream)) << size;
            EXPECT_EQ(image.width() * image.height(), c.width * c.height);
            continue;
        }
        EXPECT_EQ(error,
            path + ": " + size + " is " + std::to_string(png.pixels.size()) +
                " pixels, more than the 16777216 a picture may have");
        // The frame as the encoder would have written it: the same
        // limit is the reason either reader gives.
        const std::vector<std::uint8_t> frame =
            hgf::encodeFrame(static_cast<std::uint16_t>(c.width), static_cast<std::uint16_t>(c.height), png.pixels);
        EXPECT_EQ(inspect(frame, Form::Single).problem,
            "frame 0 is " + size + ", more than the 16777216 pixels a frame may have");
        DataStream stream;
        stream.openMemory(frame);
        Image image;
        EXPECT_FALSE(image.readFrame(stream)) << size;
    }
    std::filesystem::remove_all(folder);
}

TEST(PictureLimit, AFrameSetHoldsAsManyPicturesAsItsCountCanSay)
{
    ManifestEntry entry;
    entry.form = "frameset";
    // Refused before any picture is read.
    entry.sources.assign(65536, "unread.png");
    std::string error;
    EXPECT_FALSE(buildEntry(entry, error));
    EXPECT_EQ(error, "65536 pictures, more than a frame set may hold (65535)");
}

} // namespace
} // namespace velsker::tools

/*
 * Checks the resources built into the program against values written down here: pictures, a
 * palette bitmap, three sound effects and a tune. Most tests fetch a resource by type and number,
 * or open it through DataStream, and then walk its raw bytes with an offset of their own. The
 * picture walk takes its next offset from what hgf::decode consumed, while the loader test goes
 * through Image and FrameSet instead. ASSERT checks stand before reads that depend on them, and
 * EXPECT checks let a test go on and report more than one difference.
 */
#include "graphics/Bitmap.h"
#include "graphics/DataStream.h"
#include "graphics/FrameSet.h"
#include "graphics/HgfFormat.h"
#include "graphics/Image.h"
#include "platform/ByteOrder.h"
#include "platform/ResourceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace velsker;

namespace {

struct Size {
    int width;
    int height;
};

struct PictureResource {
    std::uint16_t id;
    // A frame set begins with a 16-bit big-endian frame count, so its first frame stands at offset
    // 2. A single picture begins with its frame at offset 0.
    bool frameSet;
    // One size a frame, in stored order, so the length is also the expected frame count.
    std::vector<Size> sizes;
    bool transparent; // has pixels of 253 around its shapes; opaque ones have none
};

std::vector<Size> repeat(Size size, int times)
{
    return std::vector<Size>(static_cast<std::size_t>(times), size);
}

std::vector<PictureResource> pictureTable()
{
    // Five frames of differing widths, then four of 54 by 41 appended below, make the nine frames
    // of number 282.
    std::vector<Size> bartender = {{66, 104}, {75, 104}, {52, 104}, {71, 104}, {60, 104}};
    const auto glasses = repeat({54, 41}, 4);
    bartender.insert(bartender.end(), glasses.begin(), glasses.end());
    return {
        {242, true, {{752, 14}}, true},
        {246, true, repeat({424, 300}, 2), true},
        {256, false, {{424, 300}}, false},
        {257, false, {{18, 19}}, true},
        {280, true, repeat({12, 15}, 10), false},
        {282, true, bartender, true},
        {283, true, repeat({64, 72}, 15), true},
        {287, true, {{285, 38}, {72, 72}, {72, 72}}, false},
        {288, true, {{132, 38}, {72, 72}, {72, 72}}, false},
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
        // Offset of the current frame, carried through the whole resource.
        std::size_t at = 0;
        if (expected.frameSet) {
            ASSERT_GE(bytes.size(), 2u);
            EXPECT_EQ(byteorder::loadU16BE(bytes, 0), expected.sizes.size()) << expected.id;
            at = 2;
        }
        for (std::size_t f = 0; f < expected.sizes.size(); ++f) {
            // The header and at least one byte of data must be left before anything in the frame
            // is read.
            ASSERT_LE(at + hgf::HeaderSize + 1, bytes.size()) << expected.id;
            const auto frame = bytes.subspan(at);
            // The string is built up to the first zero byte, so this also checks that a zero
            // follows the seven letters. The mark then fills offsets 0 to 7 and the width follows
            // at 8.
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(frame.data())), "hgf/rle")
                << expected.id << " frame " << f;
            const int width = byteorder::loadU16BE(frame, 8), height = byteorder::loadU16BE(frame, 10);
            EXPECT_EQ(width, expected.sizes[f].width) << expected.id << " frame " << f;
            EXPECT_EQ(height, expected.sizes[f].height) << expected.id << " frame " << f;
            // Exactly one byte a pixel: a decode that stops early shows in produced, and a run
            // that does not fit in the room left shows in runCut.
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
            const hgf::DecodeResult result = hgf::decode(frame.subspan(hgf::HeaderSize), pixels);
            EXPECT_EQ(result.produced, pixels.size()) << expected.id << " frame " << f;
            EXPECT_FALSE(result.runCut) << expected.id << " frame " << f;
            // One transparent pixel anywhere is enough to count, so an opaque picture has to be
            // free of them in all its frames.
            const bool hasTransparent = std::find(pixels.begin(), pixels.end(), TransparentIndex) != pixels.end();
            EXPECT_EQ(hasTransparent, expected.transparent) << expected.id << " frame " << f;
            if (expected.transparent) {
                // Transparency surrounds the shapes: the corners are clear.
                EXPECT_EQ(pixels.front(), TransparentIndex) << expected.id << " frame " << f;
                EXPECT_EQ(pixels.back(), TransparentIndex) << expected.id << " frame " << f;
            }
            // Frames follow each other without a stored length or padding, so only the decoder's
            // count tells where the next one begins.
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
    // No frame has been chosen at this point, so loading itself has to leave one current, with its
    // run table built.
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
    // Asserted, since the two checks below index into the table.
    ASSERT_EQ(bitmap->colours.size(), 256u);
    EXPECT_EQ(bitmap->colours[0], (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(bitmap->colours[1], (std::array<std::uint8_t, 3>{238, 238, 238}));
    // The embedded resources are not found by the RCDATA lookup.
    DataStream stream;
    EXPECT_FALSE(stream.open(139));
}

using byteorder::loadU16BE;
using byteorder::loadU16LE;
using byteorder::loadU32BE;
using byteorder::loadU32LE;

// The sound effects: RIFF WAVE, PCM, mono, 8 bits, 8000 samples a second,
// of their lengths, never clipped and starting and ending at rest.
TEST(BuiltInResources, SoundEffectsAreEightBitMonoWaves)
{
    struct Wave {
        std::uint16_t id;
        std::uint32_t samples;
    };
    for (const Wave wave : {Wave{228, 4072}, Wave{229, 2304}, Wave{230, 956}}) {
        const EmbeddedResource* resource = findEmbeddedResource(ResourceType::Wave, wave.id);
        ASSERT_NE(resource, nullptr) << wave.id;
        const auto b = resource->bytes();
        // The smallest header is 12 bytes of RIFF and WAVE, 24 of format chunk and 8 of data chunk
        // header. The fixed offsets read below, up to 35, rely on this.
        ASSERT_GE(b.size(), 44u) << wave.id;
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0) << wave.id;
        // The RIFF size leaves out its own tag and size field, hence 8 less than the whole.
        EXPECT_EQ(loadU32LE(b, 4), b.size() - 8) << wave.id;
        EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0) << wave.id;
        const std::uint32_t fmtSize = loadU32LE(b, 16);
        EXPECT_EQ(loadU16LE(b, 20), 1) << wave.id; // PCM
        EXPECT_EQ(loadU16LE(b, 22), 1) << wave.id; // mono
        EXPECT_EQ(loadU32LE(b, 24), 8000u) << wave.id; // samples a second
        EXPECT_EQ(loadU16LE(b, 34), 8) << wave.id; // bits a sample
        // Find the data chunk after the format chunk.
        std::size_t at = 20 + fmtSize;
        // Steps over a chunk by its 8 header bytes plus its stored size. With a format chunk of 16
        // bytes the first look is at offset 36. The bound is tested first so that the tag and size
        // are read inside the data.
        while (at + 8 <= b.size() && std::memcmp(b.data() + at, "data", 4) != 0)
            at += 8 + loadU32LE(b, at + 4);
        // The loop also ends when the chunks run out; this tells that end from a data chunk found.
        ASSERT_LE(at + 8, b.size()) << wave.id;
        const std::uint32_t samples = loadU32LE(b, at + 4);
        // With one channel and one byte a sample, the chunk's size in bytes is its number of
        // samples: 4072 bytes last 0.509 seconds.
        EXPECT_EQ(samples, wave.samples) << wave.id;
        ASSERT_LE(at + 8 + samples, b.size()) << wave.id;
        const auto pcm = b.subspan(at + 8, samples);
        // Samples of 8 bits are unsigned, with silence at 128, so a clipped wave would touch 0 or
        // 255.
        EXPECT_GT(*std::min_element(pcm.begin(), pcm.end()), 0) << wave.id;
        EXPECT_LT(*std::max_element(pcm.begin(), pcm.end()), 255) << wave.id;
        // At rest means within 3 of silence, from 125 to 131.
        EXPECT_NEAR(pcm.front(), 128, 3) << wave.id;
        EXPECT_NEAR(pcm.back(), 128, 3) << wave.id;
    }
}

// The tune: a Standard MIDI File of format 0 with one track, 480 ticks a
// quarter note, and one tempo of 500000 microseconds a quarter at time 0.
TEST(BuiltInResources, TheTuneIsAFormatZeroMidiFile)
{
    DataStream stream;
    ASSERT_TRUE(stream.open(239));
    const auto b = stream.allBytes();
    // The file header takes 14 bytes and the track chunk's tag and length 8, so the events begin
    // at 22.
    ASSERT_GE(b.size(), 22u);
    EXPECT_EQ(std::memcmp(b.data(), "MThd", 4), 0);
    EXPECT_EQ(loadU32BE(b, 4), 6u);
    EXPECT_EQ(loadU16BE(b, 8), 0); // format
    EXPECT_EQ(loadU16BE(b, 10), 1); // tracks
    EXPECT_EQ(loadU16BE(b, 12), 480); // division
    ASSERT_EQ(std::memcmp(b.data() + 14, "MTrk", 4), 0);
    const std::uint32_t length = loadU32BE(b, 18);
    // The one track has to fill the rest of the file, which lets the walk below take the end of
    // the data as the end of the track.
    ASSERT_EQ(22 + static_cast<std::size_t>(length), b.size());

    // Walk the track: count tempo events and where they stand.
    std::size_t at = 22;
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    int tempos = 0;
    bool ended = false;
    // Reads a variable-length number and moves at past it: seven bits a byte, high bits first,
    // with 0x80 set on each byte but the last, four bytes at most. For example 81 00 gives 1 << 7
    // | 0, which is 128.
    const auto varLength = [&] {
        std::uint32_t v = 0;
        for (int i = 0; i < 4 && at < b.size(); ++i) {
            const std::uint8_t c = b[at++];
            v = v << 7 | (c & 0x7Fu);
            if (!(c & 0x80))
                break;
        }
        return v;
    };
    while (at < b.size() && !ended) {
        tick += varLength();
        ASSERT_LT(at, b.size());
        std::uint8_t byte = b[at];
        // A byte below 0x80 is already data: the status before it stays in force and at stays
        // where it is.
        if (byte & 0x80) {
            status = byte;
            ++at;
        }
        if (status == 0xFF) {
            const std::uint8_t type = b[at++];
            const std::uint32_t size = varLength();
            if (type == 0x51) {
                ++tempos;
                EXPECT_EQ(tick, 0u);
                ASSERT_EQ(size, 3u);
                // Three bytes, highest first: 07 A1 20 is 500000.
                EXPECT_EQ(static_cast<std::uint32_t>(b[at] << 16 | b[at + 1] << 8 | b[at + 2]), 500000u);
            }
            ended = type == 0x2F;
            at += size;
            // A meta or sysex event ends running status, so a data byte straight after one trips
            // the assertion below.
            status = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            at += varLength();
            status = 0;
        } else {
            ASSERT_NE(status, 0) << "data byte without a status at " << at;
            const std::uint8_t kind = status & 0xF0;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            at += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(tempos, 1);
    // Between 90 and 180 seconds at 120 quarter notes a minute.
    EXPECT_GE(tick, 90u * 2 * 480);
    EXPECT_LE(tick, 180u * 2 * 480);
}

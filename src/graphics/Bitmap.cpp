/*
 * Turns Windows BMP data into a Bitmap and writes 8-bit BMP files from raw pixels. Loading finds
 * the bytes either in the embedded resources or in a file on disk and passes both through the same
 * parser, which checks sizes before it reads at offsets taken from the data. Pixel rows are held
 * top row first without padding, so reading and writing both convert from the bottom-up,
 * four-byte-aligned rows of the format.
 */
#include "graphics/Bitmap.h"

#include "graphics/DataStream.h"
#include "graphics/PixelBuffer.h"
#include "platform/ByteOrder.h"
#include "platform/ResourceTable.h"

#include <algorithm>
#include <cstring>

namespace velsker {

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::int64_t MaxSide = 16384;

} // namespace

std::optional<Bitmap> parseBitmap(std::span<const std::uint8_t> file)
{
    // The extra 4 bytes cover the header size field, which is read before the rest of the header
    // is known to be there.
    if (file.size() < FileHeaderSize + 4 || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    const std::uint32_t pixelOffset = byteorder::loadU32LE(file, 10);
    const std::uint32_t headerSize = byteorder::loadU32LE(file, FileHeaderSize);
    if (headerSize != CoreHeaderSize && headerSize < InfoHeaderSize)
        return std::nullopt;
    // Besides covering the fixed header fields read below, this keeps tableStart within the file,
    // so the unsigned tableEnd - tableStart cannot wrap.
    if (headerSize > file.size() - FileHeaderSize)
        return std::nullopt;

    Bitmap bitmap;
    std::int64_t height = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::size_t entrySize = 4;
    const std::size_t h = FileHeaderSize;
    if (headerSize == CoreHeaderSize) {
        bitmap.width = byteorder::loadU16LE(file, h + 4);
        height = byteorder::loadU16LE(file, h + 6);
        bitmap.bitsPerPixel = byteorder::loadU16LE(file, h + 10);
        entrySize = 3;
    } else {
        bitmap.width = static_cast<std::int32_t>(byteorder::loadU32LE(file, h + 4));
        height = static_cast<std::int32_t>(byteorder::loadU32LE(file, h + 8));
        bitmap.bitsPerPixel = byteorder::loadU16LE(file, h + 14);
        compression = byteorder::loadU32LE(file, h + 16);
        coloursUsed = byteorder::loadU32LE(file, h + 32);
    }
    const bool topDown = height < 0;
    // Height is 64-bit so that negating the lowest 32-bit value cannot overflow.
    height = topDown ? -height : height;
    if (bitmap.width <= 0 || height == 0 || bitmap.width > MaxSide || height > MaxSide ||
        static_cast<std::uint64_t>(bitmap.width) * static_cast<std::uint64_t>(height) > PixelBuffer::MaxBytes)
        return std::nullopt;
    bitmap.height = static_cast<std::int32_t>(height);

    // The colour table follows the header; a table cut short by the pixels
    // or by the end of the file yields the entries that are there.
    std::size_t count = coloursUsed != 0 ? coloursUsed
        : bitmap.bitsPerPixel <= 8       ? std::size_t{1} << bitmap.bitsPerPixel
                                         : 0;
    count = std::min<std::size_t>(count, 256);
    const std::size_t tableStart = FileHeaderSize + headerSize;
    std::size_t tableEnd = file.size();
    // An offset pointing into the headers is ignored here, and the table may then run to the end
    // of the file.
    if (pixelOffset >= tableStart && pixelOffset < tableEnd)
        tableEnd = pixelOffset;
    // With a 40-byte header the table starts at 54; pixels at 118 leave room for (118 - 54) / 4 =
    // 16 entries, even if 256 are declared.
    count = std::min(count, (tableEnd - tableStart) / entrySize);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = tableStart + i * entrySize;
        // Entries are stored blue, green, red and kept red first.
        bitmap.colours.push_back({file[at + 2], file[at + 1], file[at]});
    }

    // Other depths and compressed images still return their size and colours, but with no pixels.
    if (bitmap.bitsPerPixel == 8 && compression == 0) {
        // Rows are padded to a multiple of 4 bytes: a width of 5 takes 8.
        const std::uint64_t rowSize = (static_cast<std::uint64_t>(bitmap.width) + 3) / 4 * 4;
        const std::uint64_t need = rowSize * static_cast<std::uint64_t>(bitmap.height);
        // Testing the offset first keeps the subtraction from wrapping. Data that is too short
        // gives a bitmap marked truncated, without pixels, rather than null.
        if (pixelOffset > file.size() || need > file.size() - pixelOffset) {
            bitmap.truncated = true;
            return bitmap;
        }
        bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
        for (std::int32_t r = 0; r < bitmap.height; ++r) {
            // Rows are stored bottom-up unless the height was negative.
            const std::int32_t imageRow = topDown ? r : bitmap.height - 1 - r;
            std::memcpy(
                bitmap.pixels.data() + static_cast<std::size_t>(imageRow) * static_cast<std::size_t>(bitmap.width),
                file.data() + pixelOffset + static_cast<std::size_t>(r) * rowSize,
                static_cast<std::size_t>(bitmap.width));
        }
    }
    return bitmap;
}

std::optional<Bitmap> loadBitmap(const ResourceName& name)
{
    if (name.isId()) {
        const EmbeddedResource* resource = findEmbeddedResource(ResourceType::Bitmap, name.id());
        return resource ? parseBitmap(resource->bytes()) : std::nullopt;
    }
    DataStream file;
    if (!file.openFile(name.text()))
        return std::nullopt;
    return parseBitmap(file.allBytes());
}

// Always writes 256 colour entries, so the pixels start at 14 + 40 + 1024 = 1078. Missing colours
// become black, missing pixels index 0, and negative sizes count as 0.
std::vector<std::uint8_t> encodeBitmap8(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels,
    std::span<const std::array<std::uint8_t, 3>> colours)
{
    const std::uint32_t w = static_cast<std::uint32_t>(std::max(width, 0));
    const std::uint32_t hgt = static_cast<std::uint32_t>(std::max(height, 0));
    const std::uint32_t rowSize = (w + 3) / 4 * 4;
    const std::uint32_t tableSize = 256 * 4;
    const std::uint32_t pixelOffset = static_cast<std::uint32_t>(FileHeaderSize) + InfoHeaderSize + tableSize;

    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    byteorder::appendU32LE(out, pixelOffset + rowSize * hgt);
    byteorder::appendU32LE(out, 0);
    byteorder::appendU32LE(out, pixelOffset);
    byteorder::appendU32LE(out, InfoHeaderSize);
    byteorder::appendU32LE(out, w);
    byteorder::appendU32LE(out, hgt);
    byteorder::appendU16LE(out, 1); // planes
    byteorder::appendU16LE(out, 8); // bits per pixel
    byteorder::appendU32LE(out, 0); // no compression
    byteorder::appendU32LE(out, rowSize * hgt);
    byteorder::appendU32LE(out, 2835); // 72 dots per inch
    byteorder::appendU32LE(out, 2835);
    byteorder::appendU32LE(out, 256);
    byteorder::appendU32LE(out, 256);
    for (std::size_t i = 0; i < 256; ++i) {
        const std::array<std::uint8_t, 3> c = i < colours.size() ? colours[i] : std::array<std::uint8_t, 3>{};
        out.insert(out.end(), {c[2], c[1], c[0], 0});
    }
    // The positive height written above means bottom-up, so the last row goes first; the test
    // before the decrement lets the unsigned counter end after row 0.
    for (std::uint32_t r = hgt; r-- > 0;) {
        for (std::uint32_t c = 0; c < rowSize; ++c) {
            const std::size_t at = static_cast<std::size_t>(r) * w + c;
            // Without the c < w test the padding would pick up the next row's pixels.
            out.push_back(c < w && at < pixels.size() ? pixels[at] : 0);
        }
    }
    return out;
}

} // namespace velsker

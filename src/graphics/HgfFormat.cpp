/*
 * Converts between 8-bit pixels and run-length codes. Encoding counts the pixel values to pick an
 * escape byte, then writes the header and codes of each frame. decode() expects the tag and sizes
 * to be read already and starts at the escape byte, while maxPixelsFrom() lets a reader reject an
 * impossible size before it allocates.
 */
#include "graphics/HgfFormat.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velsker::hgf {

namespace {

// A run code takes three bytes, so four equal pixels are the shortest run that saves space.
constexpr std::uint32_t MinRun = 4;
// The run length is stored in one byte.
constexpr std::uint32_t MaxRun = 255;

std::uint8_t chooseEscape(std::span<const std::uint8_t> pixels)
{
    std::array<std::uint64_t, 256> uses{};
    for (std::uint8_t p : pixels)
        ++uses[p];
    // min_element returns the first minimum: the lowest unused value, or the lowest of the least
    // used when all 256 occur. No pixels gives 0.
    return static_cast<std::uint8_t>(std::min_element(uses.begin(), uses.end()) - uses.begin());
}

} // namespace

std::uint64_t maxPixelsFrom(std::uint64_t count)
{
    if (count == 0)
        return 0;
    const std::uint64_t codes = count - 1; // the escape byte produces nothing
    // Three bytes make at most one full run, and each leftover byte at most one pixel: 9 bytes
    // leave 8 codes, so 2 * 255 + 2 = 512.
    return codes / 3 * MaxRun + codes % 3;
}

DecodeResult decode(std::span<const std::uint8_t> codes, std::span<std::uint8_t> out)
{
    DecodeResult result;
    if (codes.empty())
        return result;
    const std::uint8_t escape = codes[0];
    const std::size_t size = codes.size();
    const std::size_t total = out.size();
    std::size_t at = 1;
    std::size_t produced = 0;

    // The loop ends when the pixels are complete or when the data ends,
    // whichever comes first, so runs of count 0 cannot spin forever.
    while (produced < total && at < size) {
        const std::uint8_t b = codes[at];
        if (b != escape) {
            out[produced++] = b;
            ++at;
            continue;
        }
        if (size - at < 3) { // a run code cut off by the end of the data
            // The incomplete code still counts as consumed.
            at = size;
            break;
        }
        const std::uint8_t value = codes[at + 1];
        // With 8 of 10 pixels produced, a run of 5 writes 2 and sets runCut; all three code bytes
        // are consumed.
        const std::size_t count = std::min<std::size_t>(codes[at + 2], total - produced);
        result.runCut = result.runCut || count < codes[at + 2];
        std::memset(out.data() + produced, value, count);
        produced += count;
        at += 3;
    }
    result.consumed = static_cast<std::uint32_t>(at);
    result.produced = produced;
    return result;
}

std::vector<std::uint8_t> encodeFrame(std::uint16_t width, std::uint16_t height, std::span<const std::uint8_t> pixels)
{
    const std::size_t total = static_cast<std::size_t>(width) * height;
    // Surplus pixels are dropped before the escape is chosen, so they cannot influence it.
    pixels = pixels.first(std::min(total, pixels.size()));
    const std::uint8_t escape = chooseEscape(pixels);

    std::vector<std::uint8_t> out(Tag, Tag + TagSize);
    byteorder::appendU16BE(out, width);
    byteorder::appendU16BE(out, height);
    out.push_back(escape);

    std::size_t i = 0;
    while (i < pixels.size()) {
        const std::uint8_t value = pixels[i];
        std::size_t run = 1;
        // Longer runs are split: 300 equal pixels become runs of 255 and 45.
        while (i + run < pixels.size() && pixels[i + run] == value && run < MaxRun)
            ++run;
        if (run >= MinRun || value == escape) {
            // A pixel equal to the escape value can only be written as a run.
            out.insert(out.end(), {escape, value, static_cast<std::uint8_t>(run)});
        } else {
            out.insert(out.end(), run, value);
        }
        i += run;
    }
    return out;
}

std::vector<std::uint8_t> encodeFrameSet(std::span<const FrameData> frames)
{
    std::vector<std::uint8_t> out;
    byteorder::appendU16BE(out, static_cast<std::uint16_t>(frames.size()));
    // No offsets are stored, so a reader finds a frame by decoding those before it.
    for (const FrameData& frame : frames) {
        const std::vector<std::uint8_t> bytes = encodeFrame(frame.width, frame.height, frame.pixels);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

} // namespace velsker::hgf

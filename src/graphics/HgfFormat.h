#pragma once
// The hgf/rle image format: every picture of the program is an 8-bit
// palette-indexed image stored in this run-length form.
//
// A frame, byte by byte:
//   0   8  tag      "hgf/rle" and a NUL
//   8   2  width    u16 big-endian
//   10  2  height   u16 big-endian
//   12  1  escape   the byte value that introduces a run in this frame
//   13  .. codes    until width x height pixels have been produced
//
// Codes, one pixel stream for the whole image, top row first, each row left
// to right (runs may cross row ends):
//   b             b is not the escape value: one pixel of value b
//   escape v n    n pixels of value v (n from 0 to 255; 0 produces nothing;
//                 v may be the escape value itself)
//
// A frame ends right after the code that completes its pixels, so a frame of
// width or height 0 is the 12-byte header and the escape byte. A frame set is
// a u16 big-endian frame count followed by that many frames back to back.
// The palette is not part of the format.

#include <cstdint>
#include <span>
#include <vector>

namespace velsker::hgf {

inline constexpr char Tag[] = "hgf/rle"; // compared with its NUL
inline constexpr std::uint32_t TagSize = sizeof(Tag);
inline constexpr std::uint32_t HeaderSize = TagSize + 4;

// No frame may hold more pixels than this (4096 x 4096): the readers refuse
// a larger one and the resource tool does not encode one. The largest
// picture of the program has 127,200.
inline constexpr std::uint64_t MaxPixels = std::uint64_t{1} << 24;

struct DecodeResult {
    std::uint32_t consumed = 0; // code bytes read, the escape byte included
    std::uint64_t produced = 0; // pixels written
    bool runCut = false; // a run was longer than the pixels left
};

// The most pixels that count code bytes (the escape byte included) can
// produce; a frame that claims more cannot be complete.
std::uint64_t maxPixelsFrom(std::uint64_t count);

// Decodes codes (starting with the escape byte) into out until out is full
// or the codes end. A run that would overshoot is cut at the end of out.
DecodeResult decode(std::span<const std::uint8_t> codes, std::span<std::uint8_t> out);

// Encodes one frame: picks an escape value that the pixels do not use where
// there is one, and writes runs of 4 or more equal pixels as run codes. A
// frame of more than MaxPixels pixels is written too, but no reader takes
// it; the caller refuses such a picture.
std::vector<std::uint8_t> encodeFrame(std::uint16_t width, std::uint16_t height, std::span<const std::uint8_t> pixels);

struct FrameData {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> pixels;
};

std::vector<std::uint8_t> encodeFrameSet(std::span<const FrameData> frames);

} // namespace velsker::hgf

#pragma once
// A small reader and writer of Windows bitmap files (.bmp): the headers, the
// colour table and 8-bit pixels. It is how the palette bitmap is read, and
// how an image may be loaded from a bitmap file.

#include "graphics/ResourceName.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velsker {

struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 0;
    // (red, green, blue) of each colour-table entry that the file holds.
    std::vector<std::array<std::uint8_t, 3>> colours;
    // For 8-bit uncompressed bitmaps only: width x height pixels, top row
    // first. Empty for any other depth or compression.
    std::vector<std::uint8_t> pixels;
    // An 8-bit uncompressed bitmap whose pixel rows run past the data.
    bool truncated = false;
};

// Parses a whole .bmp file. Nothing, when the headers are not those of a
// bitmap or the sizes run past the data.
std::optional<Bitmap> parseBitmap(std::span<const std::uint8_t> file);

// The named bitmap: the built-in bitmap resource with that identifier, or
// the bitmap file of that name.
std::optional<Bitmap> loadBitmap(const ResourceName& name);

// An 8-bit uncompressed bitmap file with a 256-entry colour table; pixels
// top row first.
std::vector<std::uint8_t> encodeBitmap8(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels,
    std::span<const std::array<std::uint8_t, 3>> colours);

} // namespace velsker

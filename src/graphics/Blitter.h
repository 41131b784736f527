#pragma once
// The three ways of drawing one image into another. Image::blit picks one;
// all three give the same picture: every visible source pixel other than 253
// replaces the destination pixel. They are public so that tests and
// benchmarks can hold them side by side.

#include <cstdint>

namespace velsker {

class Image;

struct BlitArea {
    std::int32_t firstColumn = 0; // visible source columns [firstColumn, endColumn)
    std::int32_t endColumn = 0;
    std::int32_t firstRow = 0; // visible source rows [firstRow, endRow)
    std::int32_t endRow = 0;
};

// The visible part of source placed at (x, y) in destination; false when
// nothing of it lands inside.
bool clipBlit(const Image& destination, const Image& source, std::int32_t x, std::int32_t y, BlitArea& area);

// Copies each visible row segment as one block (for sources without 253).
void blitOpaque(Image& destination, const Image& source, std::int32_t x, std::int32_t y, const BlitArea& area);

// Walks the source's run table; only for a source cut neither on the left,
// right nor top.
void blitRuns(Image& destination, const Image& source, std::int32_t x, std::int32_t y, const BlitArea& area);

// Copies every visible pixel that is not 253.
void blitKeyed(Image& destination, const Image& source, std::int32_t x, std::int32_t y, const BlitArea& area);

} // namespace velsker

#pragma once
// The transparent and opaque stretches of an image, row by row: each row
// alternates skip, copy, skip, copy ..., starting with a skip (possibly 0),
// and its counts add up to the width.
//
// For drawing, the table is also held in a compiled form. With 32- or
// 64-byte vectors it is the row cut into blocks of that many pixels and, for
// each row, the first and the end of the blocks that hold opaque pixels.
// Blocks start at 0, B, 2B ... and, when the width is not a multiple of the
// block size B, a last block covers the final B pixels of the row. With
// 16-byte vectors it is, for each row, the window from its first opaque
// pixel to its last, widened to at least 16 pixels: drawn as 16-pixel blocks
// from its left end, the last one ending where the window ends. Either way
// the blitter draws whole vectors and does not look at the rest of the row.

#include <cstdint>
#include <vector>

namespace velsker {

struct RowSpan {
    std::uint8_t first = 0; // blocks [first, end) hold the opaque pixels
    std::uint8_t end = 0; // first == end: the row draws nothing
};

struct RowWindow {
    std::uint16_t left = 0; // pixels [left, left + length) hold the opaque ones
    std::uint16_t length = 0; // 0: the row draws nothing, else at least 16
};

struct RunTable {
    std::vector<std::uint32_t> runs;
    std::int32_t blockSize = 16;
    // One entry per row; empty for images narrower than a block or with more
    // than 255 blocks to a row. Only for blocks of 32 or 64.
    std::vector<RowSpan> rows;
    // One entry per row; empty for images narrower than 16 or wider than
    // 65,535 pixels. Only for blocks of 16.
    std::vector<RowWindow> windows;

    std::uint32_t count() const { return static_cast<std::uint32_t>(runs.size()); }
};

} // namespace velsker

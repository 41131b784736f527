#pragma once
// The transparent and opaque stretches of an image, row by row: each row
// alternates skip, copy, skip, copy ..., starting with a skip (possibly 0),
// and its counts add up to the width.
//
// For drawing, the table is also held in a compiled form. With 16- or
// 32-byte vectors it is, for each row, the window from its first opaque
// pixel to its last, widened to at least one block of B = 16 or 32 pixels:
// drawn as B-pixel blocks from its left end, the last one ending where the
// window ends. With 64-byte vectors it is the row cut into blocks of 64
// pixels at 0, 64, 128 ... and, for each row, the first and the end of the
// blocks that hold opaque pixels; the last block of a row is cut to the row
// by its byte mask. Either way the blitter draws whole vectors and does not
// look at the rest of the row.

#include <cstdint>
#include <vector>

namespace velsker {

struct RowSpan {
    std::uint8_t first = 0; // blocks [first, end) hold the opaque pixels
    std::uint8_t end = 0; // first == end: the row draws nothing
};

struct RowWindow {
    std::uint16_t left = 0; // pixels [left, left + length) hold the opaque ones
    std::uint16_t length = 0; // 0: the row draws nothing, else at least one block
};

struct RunTable {
    std::vector<std::uint32_t> runs;
    std::int32_t blockSize = 16;
    // One entry per row; empty for images narrower than a block or with more
    // than 255 blocks to a row. Only for blocks of 64.
    std::vector<RowSpan> rows;
    // One entry per row; empty for images narrower than a block or wider
    // than 65,535 pixels. Only for blocks of 16 or 32.
    std::vector<RowWindow> windows;

    std::uint32_t count() const { return static_cast<std::uint32_t>(runs.size()); }
};

} // namespace velsker

#pragma once
// The transparent and opaque stretches of an image, row by row: each row
// alternates skip, copy, skip, copy ..., starting with a skip (possibly 0),
// and its counts add up to the width.
//
// For drawing, the table is also held in a compiled form: the row cut into
// blocks of 16 pixels (32 where the processor has 32-byte vectors) and, for
// each row, the first and the end of the blocks that hold opaque pixels. The
// blitter draws those blocks with whole vectors and does not look at the
// rest of the row. Blocks start at 0, B, 2B ... and, when the width is not a
// multiple of the block size B, a last block covers the final B pixels of
// the row.

#include <cstdint>
#include <vector>

namespace velsker {

struct RowSpan {
    std::uint8_t first = 0; // blocks [first, end) hold the opaque pixels
    std::uint8_t end = 0; // first == end: the row draws nothing
};

struct RunTable {
    std::vector<std::uint32_t> runs;
    std::int32_t blockSize = 16;
    // One entry per row; empty for images narrower than a block or with more
    // than 255 blocks to a row.
    std::vector<RowSpan> rows;

    std::uint32_t count() const { return static_cast<std::uint32_t>(runs.size()); }
};

} // namespace velsker

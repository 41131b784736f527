#include "graphics/Blitter.h"

#include "graphics/Image.h"
#include "graphics/PixelSpans.h"
#include "graphics/WideBlocks.h"

#include <algorithm>

namespace velsker {

bool clipBlit(const Image& destination, const Image& source, std::int32_t x, std::int32_t y, BlitArea& area)
{
    // Widened to 64 bits so that positions near the 32-bit limits can be added and negated without
    // overflow.
    const std::int64_t sx = x, sy = y;
    // This throws out images that lie well outside, which also keeps the narrowing casts below in
    // range. One that only touches the left or top edge passes, and the final comparison rejects
    // its empty area.
    if (sy >= destination.height() || sx >= destination.width() || sy + source.height() < 0 || sx + source.width() < 0)
        return false;
    // For a source 10 wide and a destination 100 wide, x = -3 gives columns 3 to 10 and x = 95
    // gives columns 0 to 5, the end being exclusive.
    area.firstColumn = static_cast<std::int32_t>(std::max<std::int64_t>(0, -sx));
    area.endColumn = static_cast<std::int32_t>(std::min<std::int64_t>(source.width(), destination.width() - sx));
    area.firstRow = static_cast<std::int32_t>(std::max<std::int64_t>(0, -sy));
    area.endRow = static_cast<std::int32_t>(std::min<std::int64_t>(source.height(), destination.height() - sy));
    return area.firstColumn < area.endColumn && area.firstRow < area.endRow;
}

void blitOpaque(Image& destination, const Image& source, std::int32_t x, std::int32_t y, const BlitArea& area)
{
    const std::int32_t n = area.endColumn - area.firstColumn, rows = area.endRow - area.firstRow;
    std::uint8_t* d = destination.row(y + area.firstRow) + x + area.firstColumn;
    const std::uint8_t* s = source.row(area.firstRow) + area.firstColumn;
    const std::int32_t dPitch = destination.pitch(), sPitch = source.pitch();
    const std::int32_t widest = widestBlock();
    // With wide vectors all rows are copied in one loop rather than by a
    // library call per row.
    if (widest == 64) {
        copyRows64(d, dPitch, s, sPitch, n, rows);
    } else if (widest == 32 && n >= 32) {
        copyRows32(d, dPitch, s, sPitch, n, rows);
    } else {
        for (std::int32_t r = 0; r < rows; ++r, d += dPitch, s += sPitch)
            spans::copy(d, s, n);
    }
}

namespace {

// The run table as it is: transparent runs skipped, opaque runs copied.
void walkRuns(Image& destination, const Image& source, std::int32_t x, std::int32_t y, const BlitArea& area)
{
    const std::vector<std::uint32_t>& runs = source.runTable()->runs;
    const std::uint32_t width = static_cast<std::uint32_t>(source.width());
    // One index runs through the table for all rows, which is why drawing has to start at row 0:
    // skipping a row without reading its runs would shift the rows after it.
    std::size_t next = 0;
    for (std::int32_t r = 0; r < area.endRow; ++r) {
        const std::uint8_t* s = source.row(r);
        std::uint8_t* d = destination.row(y + r) + x;
        std::uint32_t column = 0;
        while (column < width && next < runs.size()) {
            // Runs alternate, transparent first, until the row's width is reached. With width 10
            // and runs 2, 5, 3, columns 2 to 6 are copied and the last run ends the row. A row
            // that ends in an opaque run needs no closing transparent one.
            column += runs[next++]; // transparent: skipped
            if (column >= width || next == runs.size())
                break;
            const std::uint32_t count = runs[next++];
            spans::copy(d + column, s + column, static_cast<std::int32_t>(count));
            column += count;
        }
    }
}

// The 16-pixel form: each row's window drawn as spans::keyed draws a span,
// with the pitches and pointers in locals so that nothing is read again
// after a store.
void blitWindows(std::uint8_t* d, std::int32_t dPitch, const std::uint8_t* s, std::int32_t sPitch, std::int32_t rows,
    const RowWindow* windows)
{
    for (std::int32_t r = 0; r < rows; ++r, s += sPitch, d += dPitch) {
        const RowWindow window = windows[r];
        // A length of 0 marks a row with nothing to draw.
        if (window.length != 0) {
            spans::keyedWide(d + window.left, s + window.left, window.length);
        }
    }
}

} // namespace

void blitRuns(Image& destination, const Image& source, std::int32_t x, std::int32_t y, const BlitArea& area)
{
    // Only for a source that lies fully inside horizontally and is not cut
    // at the top, so every row is drawn whole from its first block.
    const RunTable& table = *source.runTable();
    if (!table.windows.empty()) {
        (table.blockSize == 32 ? blitWindows32 : blitWindows)(destination.row(y) + x, destination.pitch(),
            source.row(0), source.pitch(), area.endRow, table.windows.data());
        return;
    }
    if (table.rows.empty()) {
        walkRuns(destination, source, x, y, area);
        return;
    }
    blitBlocks64(destination.row(y) + x, destination.pitch(), source.row(0), source.pitch(), source.width(),
        area.endRow, table.rows.data());
}

void blitKeyed(Image& destination, const Image& source, std::int32_t x, std::int32_t y, const BlitArea& area)
{
    // Unlike blitRuns, this starts at the clipped corner and uses no table, so it can also draw
    // images cut at the left or top.
    const std::int32_t n = area.endColumn - area.firstColumn;
    if (widestBlock() == 64) {
        blitKeyedRows64(destination.row(y + area.firstRow) + x + area.firstColumn, destination.pitch(),
            source.row(area.firstRow) + area.firstColumn, source.pitch(), n, area.endRow - area.firstRow);
        return;
    }
    // Pointers and pitches in locals, so that nothing is read again after a
    // store.
    std::uint8_t* d = destination.row(y + area.firstRow) + x + area.firstColumn;
    const std::uint8_t* s = source.row(area.firstRow) + area.firstColumn;
    const std::int32_t dPitch = destination.pitch(), sPitch = source.pitch();
    for (std::int32_t r = area.firstRow; r < area.endRow; ++r, d += dPitch, s += sPitch)
        spans::keyed(d, s, n);
}

} // namespace velsker

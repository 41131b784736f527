/*
 * Holds a grid of character codes, one byte per cell, and draws each non-space code as a font
 * frame. setSize starts the grid afresh, and inside guards the cell and cursor calls, so bad
 * coordinates never reach the buffer. The cursor is only stored: setCell and draw do not use or
 * move it.
 */
#include "graphics/TextGrid.h"

#include "graphics/FrameSet.h"

#include <cstring>

namespace velsker {

TextGrid::TextGrid(std::int32_t columns, std::int32_t rows)
{
    kind = 4;
    setSize(columns, rows);
}

void TextGrid::setSize(std::int32_t columns, std::int32_t rows)
{
    cells_.allocate(columns, rows);
    // Filling with spaces keeps draw from showing glyphs in cells not yet written.
    if (cells_.bytes() != nullptr)
        std::memset(cells_.bytes(), Space, cells_.size());
    cursorColumn_ = 0;
    cursorRow_ = 0;
}

bool TextGrid::inside(std::int32_t column, std::int32_t row) const
{
    return column >= 0 && row >= 0 && column < columns() && row < rows();
}

bool TextGrid::setCursor(std::int32_t column, std::int32_t row)
{
    if (!inside(column, row)) {
        cursorColumn_ = 0;
        cursorRow_ = 0;
        return false;
    }
    cursorColumn_ = column;
    cursorRow_ = row;
    return true;
}

std::uint8_t TextGrid::cell(std::int32_t column, std::int32_t row) const
{
    return inside(column, row) ? cells_.row(row)[column] : Space;
}

void TextGrid::setCell(std::int32_t column, std::int32_t row, std::uint8_t code)
{
    if (inside(column, row))
        cells_.row(row)[column] = code;
}

void TextGrid::draw()
{
    if (font == nullptr || !visible)
        return;
    for (std::int32_t r = 0; r < rows(); ++r) {
        const std::uint8_t* codes = cells_.row(r);
        for (std::int32_t c = 0; c < columns(); ++c) {
            if (codes[c] == Space)
                continue;
            // The code goes through glyphTable to a frame index. With ix 10 and cellWidth 8,
            // column 3 is drawn at x 34.
            font->drawFrame(ix() + cellWidth * c, iy() + cellHeight * r, glyphTable[codes[c]]);
        }
    }
}

} // namespace velsker

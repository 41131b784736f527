#pragma once
// A grid of character codes drawn with a bitmap font, one glyph per cell.
// Cells holding a space are left undrawn. Without a font it draws nothing.

#include "graphics/BitmapFont.h"
#include "graphics/PixelBuffer.h"
#include "graphics/SceneObject.h"

#include <cstdint>

namespace velsker {

class FrameSet;

class TextGrid : public SceneObject {
public:
    static constexpr std::uint8_t Space = 0x20;

    TextGrid(std::int32_t columns = 80, std::int32_t rows = 25);

    // A new grid of that size, every cell a space, cursor at (0, 0).
    void setSize(std::int32_t columns, std::int32_t rows);
    // Inside the grid: moves the cursor there and true. Otherwise the cursor
    // goes to (0, 0) and false.
    bool setCursor(std::int32_t column, std::int32_t row);

    // Each cell that is not a space shows glyph glyphTable[code] of the font
    // (frame 0 for a glyph beyond its frames) at (ix + cellWidth * column,
    // iy + cellHeight * row), drawn through the font's drawFrame, which
    // draws into the back buffer.
    void draw() override;

    std::int32_t columns() const { return cells_.width(); }
    std::int32_t rows() const { return cells_.height(); }
    // The code in a cell; a space outside the grid.
    std::uint8_t cell(std::int32_t column, std::int32_t row) const;
    // Writes a code into a cell inside the grid; ignored outside it.
    void setCell(std::int32_t column, std::int32_t row, std::uint8_t code);
    std::int32_t cursorColumn() const { return cursorColumn_; }
    std::int32_t cursorRow() const { return cursorRow_; }

    bool visible = true;
    // One frame per glyph; not owned.
    FrameSet* font = nullptr;
    std::int32_t cellWidth = BitmapFont::GlyphWidth;
    std::int32_t cellHeight = BitmapFont::GlyphHeight;
    BitmapFont::GlyphTable glyphTable = BitmapFont::glyphTable();

private:
    bool inside(std::int32_t column, std::int32_t row) const;

    PixelBuffer cells_;
    std::int32_t cursorColumn_ = 0;
    std::int32_t cursorRow_ = 0;
};

} // namespace velsker

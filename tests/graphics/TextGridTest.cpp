/*
 * Checks which glyph a character code selects, and how a grid of characters draws, resizes and
 * keeps its cursor. draw() is given no target, so the fixture installs a small canvas as the
 * static back buffer, and the tests then look at single pixel rows for the places where a run of
 * colour starts.
 */
#include "graphics/TextGrid.h"
#include "graphics/BitmapFont.h"

#include "graphics/SceneFixtures.h"

#include <gtest/gtest.h>

namespace velsker {
namespace {

TEST(BitmapFontTest, GlyphOrder)
{
    struct Case {
        std::uint8_t code;
        std::uint8_t glyph;
    };
    const Case cases[] = {
        {'0', 0},
        {'9', 9},
        {':', 10},
        {',', 18},
        {' ', 19},
        {'a', 20},
        {'z', 45},
        {0xE5, 46},
        {0xE4, 47},
        {0xF6, 48},
        {'!', 49},
        {'"', 51},
        {'\\', 59},
        {']', 64},
        {'A', 65},
        {'Z', 90},
        {0xC5, 91},
        {0xC4, 92},
        {0xD6, 93},
        {'$', 110},
        {0, 110},
        {0xFF, 110},
        {'{', 110},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BitmapFont::glyphFor(c.code), c.glyph) << int{c.code};
}

class TextGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = test::filledImage(64, 64, 0);
        Image::setBackBuffer(canvas.get());
    }
    // The back buffer is a raw pointer to the canvas, so it is cleared before the fixture destroys
    // the image.
    void TearDown() override { Image::setBackBuffer(nullptr); }
    std::unique_ptr<Image> canvas;
};

TEST_F(TextGridTest, WithoutFontOrVisibilityNothingIsDrawn)
{
    auto font = test::numberedFrames(3, 8, 14, 20);
    TextGrid grid(4, 2);
    EXPECT_EQ(grid.kind, 4u);
    grid.setCell(0, 0, 'A');
    grid.setCell(3, 1, '1');
    grid.draw();
    grid.font = font.get();
    grid.visible = false;
    grid.draw();
    EXPECT_EQ(test::runStarts(*canvas, 0), std::vector<test::RunStart>{});
    EXPECT_EQ(test::runStarts(*canvas, 14), std::vector<test::RunStart>{});
}

TEST_F(TextGridTest, CellsShowTheirGlyphsAndSpacesStayEmpty)
{
    // Frames 0, 1, 2 are glyphs '0', '1', '2'; everything else shows frame 0.
    auto font = test::numberedFrames(3, 8, 14, 20);
    TextGrid grid(4, 2);
    grid.font = font.get();
    grid.setPositionXY(2.0f, 1.0f);
    grid.setCell(0, 0, '2');
    grid.setCell(2, 0, '$');
    grid.setCell(1, 1, '1');
    grid.draw();
    // Cells are 8 by 14 pixels from the origin (2, 1): column 2 starts at x = 2 + 2 * 8 = 18, and
    // row 1 at y = 1 + 14 = 15. Frame n has colour 20 + n, so '2' shows as 22.
    EXPECT_EQ(test::runStarts(*canvas, 1), (std::vector<test::RunStart>{{2, 22}, {18, 20}}));
    EXPECT_EQ(test::runStarts(*canvas, 15), (std::vector<test::RunStart>{{10, 21}}));
}

TEST_F(TextGridTest, SizeAndCursor)
{
    TextGrid grid;
    EXPECT_EQ(grid.columns(), 80);
    EXPECT_EQ(grid.rows(), 25);
    EXPECT_EQ(grid.cell(79, 24), TextGrid::Space);

    grid.setSize(3, 2);
    EXPECT_TRUE(grid.setCursor(2, 1));
    EXPECT_EQ(grid.cursorColumn(), 2);
    for (const auto& [column, row] : {std::pair{3, 0}, std::pair{0, 2}, std::pair{-1, 0}}) {
        // A refused position sends the cursor home, so it must start away from (0, 0) for that to
        // show.
        ASSERT_TRUE(grid.setCursor(1, 1));
        EXPECT_FALSE(grid.setCursor(column, row));
        EXPECT_EQ(grid.cursorColumn(), 0);
        EXPECT_EQ(grid.cursorRow(), 0);
    }
    grid.setCell(1, 1, 'x');
    grid.setCursor(1, 1);
    // Setting the same size again still clears the cells and the cursor.
    grid.setSize(3, 2);
    EXPECT_EQ(grid.cell(1, 1), TextGrid::Space);
    EXPECT_EQ(grid.cursorColumn(), 0);
}

} // namespace
} // namespace velsker

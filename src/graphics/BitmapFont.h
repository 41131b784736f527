#pragma once
// The program's 94-character bitmap font: which character each glyph of the
// glyph strip shows. The strip is one frame of 752 x 14 pixels in which
// glyph g occupies the 8 columns from 8 g; its background is transparent.

#include <array>
#include <cstdint>
#include <string_view>

namespace velsker {

struct BitmapFont {
    // The characters in glyph order, as Windows-1252 (ISO 8859-1) bytes.
    static constexpr std::string_view Characters = "0123456789"
                                                   ":#.+-*/=, "
                                                   "abcdefghijklmnopqrstuvwxyz"
                                                   "\xE5\xE4\xF6"
                                                   "!?\"'()&@~_\\<>;[]"
                                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                   "\xC5\xC4\xD6";

    static constexpr std::int32_t GlyphCount = 94;
    static constexpr std::int32_t GlyphWidth = 8;
    static constexpr std::int32_t GlyphHeight = 14;
    // The glyph number of every code outside the set.
    static constexpr std::uint8_t UnknownGlyph = 110;

    using GlyphTable = std::array<std::uint8_t, 256>;

    // Character code to glyph number, for all 256 codes.
    static constexpr GlyphTable glyphTable();
    static constexpr std::uint8_t glyphFor(std::uint8_t code);
};

static_assert(BitmapFont::Characters.size() == BitmapFont::GlyphCount);

constexpr BitmapFont::GlyphTable BitmapFont::glyphTable()
{
    GlyphTable table{};
    table.fill(UnknownGlyph);
    for (std::size_t glyph = 0; glyph < Characters.size(); ++glyph)
        table[static_cast<unsigned char>(Characters[glyph])] = static_cast<std::uint8_t>(glyph);
    return table;
}

inline constexpr BitmapFont::GlyphTable BitmapFontGlyphs = BitmapFont::glyphTable();

constexpr std::uint8_t BitmapFont::glyphFor(std::uint8_t code)
{
    return BitmapFontGlyphs[code];
}

} // namespace velsker

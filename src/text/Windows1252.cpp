/*
 * Converts between Windows-1252 bytes and UTF-8 by way of code points. Only 0x80 to 0x9F need a
 * table, read by index in one direction and searched in the other.
 */
#include "text/Windows1252.h"

#include <array>
#include <cstdint>

namespace velsker {

namespace {

// The code points of the bytes 0x80 to 0x9F; the rest of the code page is
// Latin-1.
constexpr std::array<std::uint16_t, 32> HighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Covers codes up to 0xFFFF, enough for the table's values. 0x20AC becomes the three bytes E2 82
// AC.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

char32_t Windows1252::codePoint(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : byte;
}

char Windows1252::byteFor(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code < 0x100))
        return static_cast<char>(code);
    // Codes 0x80 to 0x9F also get here: 0x81 is in the table and maps to itself, 0x80 is not and
    // gives '?'.
    for (std::size_t k = 0; k < HighControls.size(); ++k) {
        if (HighControls[k] == code)
            return static_cast<char>(0x80 + k);
    }
    return '?';
}

std::string Windows1252::toUtf8(std::string_view bytes)
{
    std::string out;
    // Only an estimate: a character may take three bytes, and then the string grows.
    out.reserve(bytes.size() * 2);
    for (const char c : bytes)
        appendUtf8(out, codePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Windows1252::fromUtf8(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // A stray continuation byte, or a sequence cut off or broken,
        // stands for no character the code page has.
        bool whole = length > 0 && i + length <= text.size();
        // The mask strips the length bits from the lead byte: it is 0x1F, 0x0F or 0x07 for two,
        // three or four bytes.
        std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length > 0 ? length - 1 : 0));
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        i += whole ? length : 1;
        out += whole ? byteFor(code) : '?';
    }
    return out;
}

} // namespace velsker

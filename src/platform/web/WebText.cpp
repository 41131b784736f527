/*
 * Converts between the program's Windows-1252 bytes and UTF-8, and quotes UTF-8 text as a JSON
 * string. Both directions share one table for the bytes 0x80 to 0x9F, since the other bytes equal
 * their code points. Going out, a byte becomes one to three bytes; coming back, a sequence becomes
 * a single byte, '?' when no match is found.
 */
#include "platform/web/WebText.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace velsker {

namespace {

// The characters of the bytes 0x80 to 0x9F; 0 where Windows-1252 has none
// (those bytes are taken as the C1 controls of the same number).
constexpr std::array<std::uint16_t, 32> HighTable{0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
    0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The first byte tells the length and carries the top bits, each following byte six more: 0xE9
// becomes 0xC3 0xA9.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string WebText::utf8FromWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        const std::uint32_t code =
            byte >= 0x80 && byte < 0xA0 && HighTable[byte - 0x80] != 0 ? HighTable[byte - 0x80] : byte;
        appendUtf8(out, code);
    }
    return out;
}

std::string WebText::windows1252FromUtf8(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // The mask keeps the lead's own bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. The
        // euro sign, E2 82 AC, starts as 2, grows to 0x82 and then 0x20AC, which the table turns
        // into byte 0x80.
        std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        // The second test keeps the read inside the text when its last sequence is cut short.
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k) {
            code = (code << 6) | (static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        i += static_cast<std::size_t>(length);
        char byte = '?';
        if (code < 0x80 || (code >= 0xA0 && code < 0x100)) {
            byte = static_cast<char>(code);
        } else {
            for (std::size_t k = 0; k < HighTable.size(); ++k) {
                if (HighTable[k] == code) {
                    byte = static_cast<char>(0x80 + k);
                }
            }
        }
        out += byte;
    }
    return out;
}

std::string WebText::json(std::string_view utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        // Unsigned, so that the bytes of longer UTF-8 sequences are not taken for control
        // characters and pass through unchanged.
        const auto byte = static_cast<std::uint8_t>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

} // namespace velsker

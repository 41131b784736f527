/*
 * Rewrites bytes so that control characters and malformed UTF-8 show as \xNN, while other ASCII
 * and valid characters from U+00A0 on pass unchanged. Backslashes are doubled, which keeps a
 * literal \x41 in the input distinct from an escape.
 */
#include "platform/TerminalText.h"

#include <cstddef>
#include <cstdint>

namespace velsker {

namespace {

void appendByte(std::string& out, unsigned char byte)
{
    constexpr const char* Digits = "0123456789ABCDEF";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0x0F];
}

// The length of the valid UTF-8 sequence of two to four bytes at the text's
// start (shortest form, no surrogate, at most U+10FFFF) and its code point;
// 0 when there is none.
std::size_t sequenceAt(std::string_view text, std::uint32_t& codePoint)
{
    // The text must not be empty, since its first byte is read unchecked.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t least = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards would exceed U+10FFFF, so no
    // branch takes them.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The minimum catches overlong forms the lead byte lets through, such as E0 80 80, which
    // decodes to 0.
    return codePoint < least || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

} // namespace

std::string TerminalText::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            out += "\\\\";
            ++i;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
        } else if (byte < 0x80) {
            appendByte(out, byte);
            ++i;
        } else if (std::uint32_t codePoint = 0; const std::size_t length = sequenceAt(text.substr(i), codePoint)) {
            // U+0080 to U+009F are control characters even when validly encoded, so C2 9B becomes
            // \xC2\x9B.
            if (codePoint <= 0x9F) {
                for (std::size_t k = 0; k < length; ++k) {
                    appendByte(out, static_cast<unsigned char>(text[i + k]));
                }
            } else {
                out.append(text.substr(i, length));
            }
            i += length;
        } else {
            // Only the one byte is consumed, so what follows is examined afresh: E2 41 gives \xE2
            // and then A.
            appendByte(out, byte);
            ++i;
        }
    }
    return out;
}

std::string TerminalText::quoted(std::string_view text)
{
    return '\'' + escape(text) + '\'';
}

} // namespace velsker

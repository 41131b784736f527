/*
 * Converts between the program's Windows-1252 bytes and Qt's UTF-16 strings, one unit per byte.
 * Bytes 0x80 to 0x9F go through a table and the others equal their code; the five bytes the code
 * page leaves undefined map to themselves, so every byte survives a round trip.
 */
#include "platform/qt/TextConversion.h"

#include <array>
#include <cstdint>

namespace velsker {

namespace {

// 0x80 to 0x9F; the rest of the code page is ISO 8859-1.
// clang-format off
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

} // namespace

QString fromWindows1252(std::string_view text)
{
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (const char c : text) {
        // Unsigned first: a plain char may be negative, which would break the range test and the
        // index.
        const auto byte = static_cast<std::uint8_t>(c);
        result.append(QChar(byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t{byte}));
    }
    return result;
}

std::string toWindows1252(const QString& text)
{
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            result.push_back(static_cast<char>(code));
            continue;
        }
        // Stays '?' when the table has no match; a character beyond U+FFFF is two units and gives
        // two.
        char byte = '?';
        for (std::size_t i = 0; i < HighControls.size(); ++i) {
            if (HighControls[i] == code) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        result.push_back(byte);
    }
    return result;
}

} // namespace velsker

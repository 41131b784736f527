/*
 * Converts text between Windows-1252 bytes and UTF-16, one unit at a time.
 */
#include "ports/qt/TextConversion.h"

#include "text/Windows1252.h"

namespace velsker {

QString fromWindows1252(std::string_view text)
{
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    // Without the unsigned cast, byte 0xE9 would be -23 where char is signed.
    for (const char c : text)
        result.append(QChar(static_cast<char16_t>(Windows1252::codePoint(static_cast<unsigned char>(c)))));
    return result;
}

std::string toWindows1252(const QString& text)
{
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    // A character beyond U+FFFF is two units here and so gives two bytes.
    for (const QChar c : text)
        result.push_back(Windows1252::byteFor(c.unicode()));
    return result;
}

} // namespace velsker

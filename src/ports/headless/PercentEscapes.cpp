#include "ports/headless/PercentEscapes.h"

namespace velsker {

void appendPercentEscape(std::string& out, unsigned char byte)
{
    static constexpr std::string_view HexDigits = "0123456789ABCDEF";
    out += '%';
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 15];
}

std::string percentEscapeWord(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '%' || c == '#') {
            appendPercentEscape(out, c);
        } else {
            out += ch;
        }
    }
    return out;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace velsker

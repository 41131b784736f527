/*
 * Builds JSON string literals byte by byte; multi-byte UTF-8 passes through unchanged, its bytes
 * all being 0x80 or above.
 */
#include "ports/web/WebText.h"

#include <cstdint>
#include <cstdio>

namespace velsker {

std::string WebText::json(std::string_view utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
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

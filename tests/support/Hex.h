#pragma once
// Test fixtures written as hex text: "68 67 66 2F ..." or "686766". Every
// character that is not a hex digit is skipped, so spaces and line breaks
// may group the bytes.

#include <cstdint>
#include <string_view>
#include <vector>

namespace velsker::test {

inline std::vector<std::uint8_t> bytesFromHex(std::string_view hex)
{
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (const char c : hex) {
        const int v = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'         ? c - 'a' + 10
            : c >= 'A' && c <= 'F'         ? c - 'A' + 10
                                           : -1;
        if (v < 0) {
            continue;
        }
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return bytes;
}

} // namespace velsker::test

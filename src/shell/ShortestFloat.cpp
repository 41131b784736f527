#include "shell/ShortestFloat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velsker {

std::string ShortestFloat::text(float value)
{
    if (value == 0.0f) {
        return std::signbit(value) ? "-0" : "0";
    }
    // The fewest significant digits that read back as the value: printf's
    // %e rounds correctly, so the first precision that reads back gives
    // the closest such digits.
    char scientific[32];
    for (int precision = 0; precision < 9; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision, static_cast<double>(value));
        if (std::strtof(scientific, nullptr) == value) {
            break;
        }
    }
    const std::string sci(scientific);
    const bool negative = sci.front() == '-';
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (sci[i] != '.') {
            digits += sci[i];
        }
    }
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const auto count = static_cast<int>(digits.size());
    std::string fixed = negative ? "-" : "";
    if (exponent >= count - 1) {
        // A whole number: the fixed form writes it exactly (every float
        // that reads back from a whole number's digits is that number).
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
        fixed = whole;
    } else if (exponent >= 0) {
        fixed += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + '.' +
            digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return fixed.size() <= sci.size() ? fixed : sci;
}

} // namespace velsker

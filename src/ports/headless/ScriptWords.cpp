#include "ports/headless/ScriptWords.h"

#include "ports/headless/PercentEscapes.h"

namespace velsker {

std::string decodeFieldText(std::string_view word)
{
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const bool escape = word[i] == '%' && i + 2 < word.size();
        const int high = escape ? hexDigitValue(word[i + 1]) : -1;
        const int low = escape ? hexDigitValue(word[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += word[i];
        }
    }
    return out;
}

} // namespace velsker

#pragma once
// The program's texts are Windows-1252 bytes; the page's are UTF-8 (and
// JSON for the menu bar).

#include <string>
#include <string_view>

namespace velsker {

class WebText {
public:
    static std::string utf8FromWindows1252(std::string_view text);
    // Characters Windows-1252 has no byte for become '?'.
    static std::string windows1252FromUtf8(std::string_view text);
    // A JSON string literal of UTF-8 text, quotes included.
    static std::string json(std::string_view utf8);
};

} // namespace velsker

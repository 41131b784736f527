#pragma once
// The page's texts are UTF-8 (the program's Windows-1252 ones convert with
// text/Windows1252), and the menu bar and the dialogs go to it as JSON.

#include <string>
#include <string_view>

namespace velsker {

class WebText {
public:
    // A JSON string literal of UTF-8 text, quotes included.
    static std::string json(std::string_view utf8);
};

} // namespace velsker

#pragma once
// The few text checks the service needs beside the game's Windows-1252
// conversion (text/Windows1252): that a form's text is UTF-8, and the
// ASCII case folding logins are compared with.

#include <string>
#include <string_view>

namespace velsker::service {

class TextEncoding {
public:
    // Well-formed UTF-8: no overlong forms, no surrogates, nothing past
    // U+10FFFF.
    static bool isUtf8(std::string_view text);
    // A-Z lowered, every other byte kept: the same folding as SQLite's
    // lower() and PostgreSQL's lower() in the C collation.
    static std::string foldCase(std::string_view text);
};

} // namespace velsker::service

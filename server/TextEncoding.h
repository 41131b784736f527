#pragma once
// The few text conversions the service needs: the game's Windows-1252
// logins into UTF-8, a check that a form's text is UTF-8, and the ASCII
// case folding logins are compared with.

#include <string>
#include <string_view>

namespace velsker::service {

class TextEncoding {
public:
    // Each byte read as Windows-1252 (the five bytes that code page leaves
    // undefined become the control characters of the same number).
    static std::string windows1252ToUtf8(std::string_view bytes);
    // Well-formed UTF-8: no overlong forms, no surrogates, nothing past
    // U+10FFFF.
    static bool isUtf8(std::string_view text);
    // A-Z lowered, every other byte kept: the same folding as SQLite's
    // lower() and PostgreSQL's lower() in the C collation.
    static std::string foldCase(std::string_view text);
};

} // namespace velsker::service

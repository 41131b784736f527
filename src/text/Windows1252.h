#pragma once
// The game's texts are Windows-1252 bytes (its captions, and the logins the
// score report carries); browsers and the score service speak UTF-8. Each
// byte is read as Windows-1252, the five bytes that code page leaves
// undefined as the control characters of the same number.

#include <string>
#include <string_view>

namespace velsker {

class Windows1252 {
public:
    // The character a byte stands for.
    static char32_t codePoint(unsigned char byte);
    // The byte for a character, '?' for one the code page has no byte for.
    static char byteFor(char32_t code);

    static std::string toUtf8(std::string_view bytes);
    // Characters Windows-1252 has no byte for become '?'.
    static std::string fromUtf8(std::string_view text);
};

} // namespace velsker

#pragma once
// Text from outside (an argument, a file name, a word of a script, a field
// of a request) made safe to show on a terminal or to write into a log of
// one line per entry: quoted in a message, it can neither start a line of
// its own nor send the terminal an escape sequence that changes its
// colours, its title or what it shows.

#include <string>
#include <string_view>

namespace velsker {

class TerminalText {
public:
    // The text with every control character (below 0x20, 0x7F and the C1
    // controls U+0080 to U+009F) and every byte that is not part of valid
    // UTF-8 written as \xNN, and the backslash as \\, so that what is shown
    // reads back to the bytes that came. Other UTF-8 is kept as it is.
    static std::string escape(std::string_view text);

    // The escaped text between single quotes, as messages quote a word.
    static std::string quoted(std::string_view text);
};

} // namespace velsker

#pragma once
// Fields from a request made safe for the service's log, one line per
// request read by people and by tools on a terminal: a field can neither
// start a line of its own nor send the terminal an escape sequence.

#include <string>
#include <string_view>

namespace velsker::service {

class LogText {
public:
    // The text with every control character (below 0x20, 0x7F and the C1
    // controls U+0080 to U+009F) and every byte that is not part of valid
    // UTF-8 written as \xNN, and the backslash as \\, so that what the log
    // shows reads back to the bytes that came. Other UTF-8 is kept as it is.
    static std::string escape(std::string_view text);
};

} // namespace velsker::service

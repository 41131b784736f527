#pragma once
// %XX escapes of bytes in a word of a line-based text file (the scripts and
// the settings files): a space, '%', '#', control bytes and bytes from 0x80
// up are written as '%' and two upper-case hex digits, so the word holds
// printable ASCII only, never starts a comment and decodes to exactly the
// bytes.

#include <string>
#include <string_view>

namespace velsker {

void appendPercentEscape(std::string& out, unsigned char byte);
std::string percentEscapeWord(std::string_view bytes);
// 0 to 15 for a hex digit in either case, otherwise -1.
int hexDigitValue(char c);

} // namespace velsker

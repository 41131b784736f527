// Text from outside, as messages and the service's log show it: what could
// forge a line or drive a terminal is written as \xNN, other UTF-8 stays
// readable.

#include "platform/TerminalText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velsker {
namespace {

TEST(TerminalText, ControlsAndBrokenUtf8AreEscapedAndTheRestKept)
{
    using namespace std::string_view_literals;
    const struct {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"/highscores.asp", "/highscores.asp"}, {"/a\nGET /forged 200", "/a\\x0AGET /forged 200"},
        {"\r\t\x1b[2J\x7f", "\\x0D\\x09\\x1B[2J\\x7F"}, {"a\0b"sv, "a\\x00b"},
        {"a\\x0A", "a\\\\x0A"}, // a real backslash cannot pass for an escape
        {"j\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80", "j\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xC2\x9B"
         "31m",
            "\\xC2\\x9B31m"}, // C1 control introducer
        {"\xC2\xA0", "\xC2\xA0"}, // the first code point past the C1 controls
        {"\xFF\xFE", "\\xFF\\xFE"}, {"\xC3", "\\xC3"}, // cut short at the end
        {"\xE2\x82"
         "A",
            "\\xE2\\x82A"}, // cut short before a plain byte
        {"\xC0\xAF", "\\xC0\\xAF"}, // overlong "/"
        {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"}, // overlong "/" in three bytes
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"}, // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\x80", "\\x80"}, // a lone continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalText::escape(c.in), c.out) << c.out;
    }
}

} // namespace
} // namespace velsker

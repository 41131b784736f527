// The game's Windows-1252 texts to UTF-8 and back, as the browser's page
// and the score service read them.

#include "text/Windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace velsker {
namespace {

TEST(Windows1252, EveryByteComesBackAndTheRestIsAQuestionMark)
{
    for (int byte = 1; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        EXPECT_EQ(Windows1252::fromUtf8(Windows1252::toUtf8(text)), text) << byte;
    }
    EXPECT_EQ(Windows1252::toUtf8("J\xFCrgen \x80 \x81"), "J\xC3\xBCrgen \xE2\x82\xAC \xC2\x81");
    // A character the code page has no byte for, a stray continuation byte
    // and a cut-off sequence.
    EXPECT_EQ(Windows1252::fromUtf8(std::string("a\xE2\x98\x83") + "b\x80" + "c\xC3"), "a?b?c?");
}

} // namespace
} // namespace velsker

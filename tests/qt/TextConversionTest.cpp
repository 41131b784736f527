/*
 * Checks the conversion between Windows-1252 bytes and QString both ways: byte values 1 to 255
 * survive a round trip, and a character outside the code page becomes a question mark.
 */
#include "ports/qt/TextConversion.h"

#include <gtest/gtest.h>

namespace velsker {
namespace {

TEST(TextConversion, KeepsEveryByteAndMapsTheHighControls)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    const QString text = fromWindows1252(all);
    EXPECT_EQ(toWindows1252(text), all);
    EXPECT_EQ(fromWindows1252("\x80 \xe4\xf6\xfc\xdf \x84quote\x93"), QString::fromUtf8("€ äöüß „quote“"));
    // The expected literal is split because \xdf followed directly by e would be read as one
    // longer hex escape.
    EXPECT_EQ(toWindows1252(QString::fromUtf8("Gr\u00fc\u00dfe \u4e16")),
        "Gr\xfc\xdf"
        "e ?");
}

} // namespace
} // namespace velsker

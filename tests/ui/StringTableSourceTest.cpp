/*
 * Tests the tool side of the string tables: turning a readable UTF-8 source with [key] lines and
 * {placeholders} into the stored form, refusing sources that form cannot carry, and parsing the
 * file of product values. One test hands the written bytes to the game's own Localizer, so that
 * writer and reader are held to the same format.
 */
#include "StringTableSource.h"
#include "ui/Localizer.h"

#include <gtest/gtest.h>

#include <string>

namespace velsker::tools {
namespace {

// Builds a table with fixed product values and returns it as a string. "(failed)" cannot be
// mistaken for a result, since a built table starts with "|key|". The values bar and nul exist to
// smuggle in a marker character and a NUL.
std::string built(std::string_view source, std::string& error)
{
    using namespace std::string_literals;
    const ProductValues product = {{"host", "www.x.example"}, {"mail", "me@x.example"}, {"bar", "|"}, {"nul", "a\0b"s}};
    const auto bytes = buildStringTable(source, "test.txt", product, error);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(failed)");
}

TEST(StringTableSource, BuildsTheStoredForm)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string source;
        std::string table;
    };
    // Inside a text a single line end becomes LF, while each empty line becomes a CR LF that
    // replaces the line ends around it: two empty lines give two breaks. Empty lines at either end
    // of a text are dropped. The expected tables need the s suffix, as their closing NUL would
    // otherwise be lost.
    const Case cases[] = {
        {"one record", "[ok]\nOK\n", "|key|[ok]|str|OK\0"s},
        {"comments and blanks before the first key", "# note\n\n# more\n[a]\nA", "|key|[a]|str|A\0"s},
        {"lines joined by LF", "[b]\nInfo about\ncompetition\n", "|key|[b]|str|Info about\ncompetition\0"s},
        {"an empty line makes a paragraph", "[t]\nOne.\n\nTwo.\n", "|key|[t]|str|One.\r\nTwo.\0"s},
        {"two empty lines, two breaks", "[t]\nOne.\n\n\nTwo.", "|key|[t]|str|One.\r\n\r\nTwo.\0"s},
        {"blank lines around a text", "[t]\n\n\nText\n\n\n[u]\nU", "|key|[t]|str|Text|key|[u]|str|U\0"s},
        {"an empty text", "[a]\n\n[b]\nB\n[c]\n", "|key|[a]|str||key|[b]|str|B|key|[c]|str|\0"s},
        {"CR LF sources", "[t]\r\nOne\r\n\r\nTwo\r\n", "|key|[t]|str|One\r\nTwo\0"s},
        {"placeholders", "[t]\nAbout {host}, mail {mail}{host}",
            "|key|[t]|str|About www.x.example, mail me@x.examplewww.x.example\0"s},
        {"no key look-alike ends a text", "[t]\n[Not a key]\n[x-y]\n# no comment",
            "|key|[t]|str|[Not a key]\n[x-y]\n# no comment\0"s},
        {"a text marker is only text", "[t]\na |str| b|str|", "|key|[t]|str|a |str| b|str|\0"s},
        {"Windows-1252 letters",
            "[t]\n\xC3\x9C"
            "ber \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC \xE2\x80\x9E"
            "x\xE2\x80\x9C",
            "|key|[t]|str|\xDC"
            "ber \xE4\xF6\xFC\xDF \x80 \x84x\x93\0"s},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(built(c.source, error), c.table) << c.name << ": " << error;
    }
}

// Each refusal must also say why; the message only has to contain the given piece, with the source
// line where one is listed.
TEST(StringTableSource, RefusesWhatTheTableCannotHold)
{
    struct Case {
        const char* name;
        std::string source;
        const char* message;
    };
    // A text may not end in "|key" because the next marker follows directly: "abc|key" and
    // "|key|[b]" join to "abc|key|key|[b]", where the reader finds its marker at the first bar,
    // cuts the text to "abc" and takes "key|[b]" for the key. Markers are searched after
    // placeholders are filled, so {bar}key{bar} is caught as well.
    const Case cases[] = {
        {"a character Windows-1252 lacks", "[a]\nA\n[t]\nOmega \xCE\xA9", "test.txt:4: the character U+03A9"},
        {"a gap of Windows-1252", "[t]\n\xC5\x8D", "U+014D"},
        {"a character beyond the first plane", "[t]\n\xF0\x9F\x8D\xBA", "U+1F37A"},
        {"broken UTF-8", "[t]\nbad \xC3(", "is not UTF-8"},
        {"overlong UTF-8", "[t]\n\xC0\xAF", "is not UTF-8"},
        {"an unknown product value", "[t]\n{nobody}", "no product value named {nobody}"},
        {"an unclosed placeholder", "[t]\n{host", "unclosed placeholder"},
        {"text before the first key", "stray\n[t]\nT", "test.txt:1: text before the first key"},
        {"a key marker in a text", "[t]\nfine\na |key| b", "test.txt:3: the text holds \"|key|\""},
        {"a key marker from product values", "[t]\n{bar}key{bar}", "test.txt:2: the text holds \"|key|\""},
        {"a text ending where the next key's marker begins", "[a]\nabc|key\n[b]\nsecond",
            "test.txt:2: the text ends in \"|key\""},
        {"the same at the end of the last text", "[a]\n\nx\n\nabc{bar}key\n\n",
            "test.txt:5: the text ends in \"|key\""},
        {"a key given twice", "[a]\nA\n[b]\nB\n[a]\nC", "test.txt:5: [a] is given twice (first on line 1)"},
        {"a control character", "[t]\na\tb", "test.txt:2: control character"},
        {"a NUL from a product value", "[t]\n{nul}", "test.txt:2: control character"},
        {"no keys", "# only a comment\n", "no keys"},
        {"a text too long to read", "[t]\n" + std::string(8080, 'x'), "longer than the table reader takes"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(built(c.source, error), "(failed)") << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // One character less than the refused 8080 is accepted, which fixes the limit from both sides.
    EXPECT_NE(built("[t]\n" + std::string(8079, 'x'), error), "(failed)") << error;
}

// Texts that hold pieces of the markers, next to the next record's marker.
TEST(StringTableSource, TheGameReadsBackEveryRecordAsWritten)
{
    // The texts come close to a marker without completing one. "x |" before the next record gives
    // "x ||key|", and the reader must take the second bar as the start of the marker.
    const ProductValues product = {{"bar", "|"}};
    const char* sources[] = {
        "[a]\nabc|ke\n[b]\nsecond|key x|str|\n",
        "[a]\n|str|\n[b]\n\n[c]\nkey|{bar}\n\n{bar}str{bar}",
        "[a]\nx |\n[b]\n|\n|key\nk\n[c]\n|kEy",
    };
    for (const char* source : sources) {
        std::string error;
        // Reading and writing are called separately here, so the records themselves are at hand to
        // compare with what the game parses.
        const auto records = readStringRecords(source, "test.txt", product, error);
        ASSERT_TRUE(records) << source << ": " << error;
        const std::optional<StringTable> read = Localizer::parse(writeStringTable(*records));
        ASSERT_TRUE(read) << source;
        // Must hold before the loop, which indexes both lists by the record count.
        ASSERT_EQ(read->keys.size(), records->size()) << source;
        for (std::size_t i = 0; i < records->size(); ++i) {
            EXPECT_EQ(read->keys[i], (*records)[i].key) << source;
            EXPECT_EQ(read->texts[i], (*records)[i].text) << source;
        }
    }
}

// The name ends at the first blank and the rest of the line is the value, trimmed at both ends but
// with inner blanks kept: "mail a b c" gives "a b c". A name without a value or given twice is
// refused with its line.
TEST(StringTableSource, ReadsProductValues)
{
    std::string error;
    const auto values = parseProductValues("# hosts\nwebSiteHost   www.a.example  \n\nmail a b c\n", "p.txt", error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(*values, (ProductValues{{"webSiteHost", "www.a.example"}, {"mail", "a b c"}}));
    EXPECT_FALSE(parseProductValues("lonely\n", "p.txt", error));
    EXPECT_NE(error.find("p.txt:1: expected NAME VALUE"), std::string::npos) << error;
    EXPECT_FALSE(parseProductValues("a 1\na 2\n", "p.txt", error));
    EXPECT_NE(error.find("p.txt:2: a given twice"), std::string::npos) << error;
}

} // namespace
} // namespace velsker::tools

/*
 * Tests a byte stream that reads from lent memory, files or built-in resources and can also grow
 * by appending. Its reads, skips and string matches share one position, which the cases check
 * along with the values. Lent memory and resources are only borrowed, while file contents and
 * appended bytes belong to the stream.
 */
#include "graphics/DataStream.h"
#include "support/HeapBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using velsker::DataStream;
using velsker::test::HeapBytes;

namespace {

// The unnamed ofstream is destroyed at the end of its statement, so the file is written and closed
// before the path is handed back.
std::string writeTempFile(const std::string& name, const std::string& bytes)
{
    const auto path = std::filesystem::temp_directory_path() / ("velsker-test-" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

} // namespace

TEST(DataStream, ReadersTakeTheirByteOrder)
{
    const HeapBytes bytes = HeapBytes::fromHex("01 02 01 02 01 02 03 04");
    DataStream s;
    s.openMemory(bytes.span());
    EXPECT_EQ(s.readU16BE(), 258);
    EXPECT_EQ(s.readU16LE(), 0x0201);
    EXPECT_EQ(s.readU32LE(), 0x04030201u);
    // All eight bytes have been read, yet this is still false: it turns true only when a read asks
    // for a byte that is not there.
    EXPECT_FALSE(s.atEnd());
}

TEST(DataStream, ReadsAtTheEndYieldZeroAndKeepThePosition)
{
    const HeapBytes bytes = HeapBytes::fromHex("AA BB CC");
    DataStream s;
    s.openMemory(bytes.span());
    s.skip(2);
    EXPECT_EQ(s.readU16BE(), 0xCC00); // one byte left: the missing one reads 0
    EXPECT_TRUE(s.atEnd());
    EXPECT_EQ(s.position(), 3u);
    EXPECT_EQ(s.readU8(), 0);
    EXPECT_EQ(s.readU32LE(), 0u);
    EXPECT_EQ(s.position(), 3u);
    // Going back also clears the end mark.
    s.rewind();
    EXPECT_FALSE(s.atEnd());
    EXPECT_EQ(s.readU8(), 0xAA);
}

TEST(DataStream, MatchStringComparesTheTerminatingNul)
{
    struct Case {
        const char* hex;
        bool matches;
    };
    const Case cases[] = {
        {"68 67 66 2F 72 6C 65 00 01", true},
        {"68 67 66 2F 72 6C 65 00", true},
        {"68 67 66 2F 72 6C 65 58", false}, // tag followed by another byte
        {"68 67 66 2F 72 6C 65", false}, // data ends before the NUL
        {"68 67 66", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const HeapBytes bytes = HeapBytes::fromHex(c.hex);
        DataStream s;
        s.openMemory(bytes.span());
        EXPECT_EQ(s.matchString("hgf/rle"), c.matches) << c.hex;
        // A match moves past seven letters and the NUL, eight bytes in all. A failed one leaves
        // the position alone, so the caller can try something else there.
        EXPECT_EQ(s.position(), c.matches ? 8u : 0u) << c.hex;
    }
}

TEST(DataStream, OpensFilesAndRefusesEmptyOrMissingOnes)
{
    DataStream s;
    EXPECT_TRUE(s.open(writeTempFile("data", "xyz")));
    EXPECT_EQ(s.size(), 3u);
    EXPECT_FALSE(s.borrowed());
    EXPECT_EQ(s.readU8(), 'x');

    // A failed open does not keep the earlier file: size, ownership and data are back to those of
    // an empty stream.
    EXPECT_FALSE(s.open(writeTempFile("empty", "")));
    EXPECT_EQ(s.size(), 0u);
    EXPECT_TRUE(s.borrowed());
    EXPECT_FALSE(s.open("/nonexistent/velsker/file"));
    EXPECT_EQ(s.dataAtPosition(), nullptr);
}

TEST(DataStream, OpensBuiltInResourcesBorrowedAndNeverTriesAFileForAnId)
{
    DataStream s;
    ASSERT_TRUE(s.open(256));
    EXPECT_TRUE(s.borrowed());
    const std::uint8_t* resource = s.dataAtPosition();
    s.close();
    DataStream again;
    ASSERT_TRUE(again.open(256));
    EXPECT_EQ(again.dataAtPosition(), resource); // the same memory, not freed

    // A file named like an identifier is not what an identifier names.
    const auto cwd = std::filesystem::current_path();
    // The file is created under a bare name, so the working directory has to be the one a relative
    // open would search. It is put back at the end for the tests that follow.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::ofstream("9999") << "file";
    EXPECT_FALSE(s.open(9999));
    // The same digits as a string do name the file.
    EXPECT_TRUE(s.open("9999"));
    std::filesystem::remove("9999");
    std::filesystem::current_path(cwd);
}

TEST(DataStream, AppendGrowsAnOwnedBuffer)
{
    DataStream s;
    for (int i = 0; i < 250; ++i)
        s.appendU8(static_cast<std::uint8_t>(i));
    const std::uint8_t more[] = {7, 8};
    s.appendBytes(more, 2);
    EXPECT_EQ(s.size(), 252u);
    EXPECT_FALSE(s.borrowed());
    s.rewind();
    // Lands on the last byte of the loop, so the two reads below straddle the join between single
    // and block appends.
    s.skip(249);
    EXPECT_EQ(s.readU8(), 249);
    EXPECT_EQ(s.readU8(), 7);
}

/*
 * Builds small zip packs in memory and checks which entries lookupPackEntry finds in them and what
 * DataStream::open does once the shared pack is filled. The pack function writes the headers field
 * by field, so an Entry can claim a method or sizes that its data does not have. The last test
 * fills the one pack that other streams consult, and so has to close it again before it ends.
 */
#include "graphics/DataStream.h"
#include "platform/ByteOrder.h"
#include "support/HeapBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using velsker::DataStream;
using velsker::lookupPackEntry;
using velsker::test::HeapBytes;

namespace {

struct Entry {
    std::string name;
    std::string data;
    // 0 is stored and 8 is deflated; the lookup gives out stored entries only.
    std::uint16_t method = 0;
    std::int64_t compressedDelta = 0; // added to the stored compressed size
    std::int64_t sizeDelta = 0; // added to both stored sizes
};

void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    velsker::byteorder::appendU16LE(out, static_cast<std::uint16_t>(v));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    velsker::byteorder::appendU32LE(out, v);
}

// Writes a 30-byte local header, the name, two extra bytes and the data for each entry. Of the
// central directory only the signature is written, which is enough to mark the end of the entries.
std::vector<std::uint8_t> pack(const std::vector<Entry>& entries, bool centralDirectory = true)
{
    std::vector<std::uint8_t> out;
    for (const Entry& e : entries) {
        put32(out, 0x04034B50);
        put16(out, 10);
        put16(out, 0);
        put16(out, e.method);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0x12345678); // never checked
        // Added in 64 bits and then cut to 32, so a delta can reach the top of the range: 4 bytes
        // of data and a delta of 0xFFFFFFFF - 4 store 0xFFFFFFFF.
        const auto size = static_cast<std::uint32_t>(static_cast<std::int64_t>(e.data.size()) + e.sizeDelta);
        put32(out, static_cast<std::uint32_t>(size + e.compressedDelta));
        put32(out, size);
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        // The lookup has to step over these two bytes as well as the name; otherwise the data it
        // returns would begin with EE EE.
        put16(out, 2);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), {0xEE, 0xEE}); // extra field
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    if (centralDirectory)
        put32(out, 0x02014B50);
    return out;
}

struct Lookup {
    const char* what;
    std::vector<Entry> entries;
    std::string name;
    bool found;
    std::string data;
};

} // namespace

TEST(ResourcePack, LooksUpStoredEntriesAndFailsCleanly)
{
    // 300 is over 255, so both bytes of the stored name length count.
    const std::string longName(300, 'n');
    const std::vector<Lookup> cases = {
        {"first entry", {{"a.bin", "AAAA"}, {"b.bin", "BB"}}, "a.bin", true, "AAAA"},
        {"later entry", {{"a.bin", "AAAA"}, {"b.bin", "BB"}}, "b.bin", true, "BB"},
        {"case matters", {{"a.bin", "AAAA"}}, "A.BIN", false, ""},
        {"absent, search ends at the directory", {{"a.bin", "AAAA"}}, "c.bin", false, ""},
        {"name is a prefix", {{"a.bin", "AAAA"}}, "a.bi", false, ""},
        {"long stored name", {{longName, "L"}}, longName, true, "L"},
        {"empty entry", {{"e", ""}}, "e", true, ""},
        {"deflated entry", {{"a.bin", "AAAA", 8}}, "a.bin", false, ""},
        {"deflated before the wanted one", {{"a.bin", "AAAA", 8}, {"b.bin", "BB"}}, "b.bin", false, ""},
        {"sizes differ", {{"a.bin", "AAAA", 0, 1}}, "a.bin", false, ""},
        {"size runs past the pack", {{"a.bin", "AAAA", 0, 0, 1000}}, "a.bin", false, ""},
        {"size wraps", {{"a.bin", "AAAA", 0, 0, 0xFFFFFFFFll - 4}}, "a.bin", false, ""},
        {"skipped size runs past the pack", {{"x", "X", 0, 0, 5000}, {"a.bin", "AAAA"}}, "a.bin", false, ""},
    };
    for (const Lookup& c : cases) {
        const HeapBytes bytes(pack(c.entries));
        DataStream packStream;
        packStream.openMemory(bytes.span());
        DataStream out;
        EXPECT_EQ(lookupPackEntry(packStream, c.name, out), c.found) << c.what;
        const auto got = out.allBytes();
        // A failed lookup expects no data, so this also checks that out holds nothing after a
        // failure.
        EXPECT_EQ(std::string(got.begin(), got.end()), c.data) << c.what;
    }
}

TEST(ResourcePack, HeadersCutShortFail)
{
    // The entry takes 30 + 5 + 2 + 4 = 41 bytes. Lengths 0 to 36 cut the header, name or extra
    // field, and 37 to 40 cut only the data.
    const std::vector<std::uint8_t> whole = pack({{"a.bin", "AAAA"}}, false);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const HeapBytes bytes(std::span<const std::uint8_t>(whole.data(), length));
        DataStream packStream;
        packStream.openMemory(bytes.span());
        DataStream out;
        EXPECT_FALSE(lookupPackEntry(packStream, "a.bin", out)) << length;
    }
}

TEST(ResourcePack, AFilledPackReplacesResourcesAndFilesForEveryOpen)
{
    // A resource opened by number is looked up under # and the number.
    const HeapBytes bytes(pack({{"#256", "pic"}, {"notes.txt", "hello"}}));
    DataStream& thePack = DataStream::resourcePack();
    thePack.openMemory(bytes.span());

    DataStream s;
    ASSERT_TRUE(s.open("notes.txt"));
    EXPECT_EQ(s.size(), 5u);
    EXPECT_FALSE(s.borrowed());
    ASSERT_TRUE(s.open(256));
    EXPECT_EQ(s.size(), 3u);
    EXPECT_FALSE(s.open(257)); // no fallback to the built-in resource
    // The failed open also dropped the three bytes opened before it.
    EXPECT_EQ(s.size(), 0u);

    // A pack whose entry cannot be read still counts as filled: the open fails instead of turning
    // to the built-in picture.
    const HeapBytes deflated(pack({{"#256", "pic", 8}}));
    thePack.openMemory(deflated.span());
    EXPECT_FALSE(s.open(256));
    EXPECT_FALSE(s.open("notes.txt"));
    // Closing the pack brings the built-in resources back, here and for tests that run later in
    // the same process.
    thePack.close();
    EXPECT_TRUE(s.open(256));
}

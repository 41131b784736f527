// The byte-order loads and stores: each width in both orders, and the bytes
// past the end of the block, which read as 0 and are never written.

#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velsker {
namespace {

using namespace byteorder;

// The block every load reads: 01 02 03 04 05, on the heap at exactly its
// size, so that AddressSanitizer sees a read past the end.
const std::vector<std::uint8_t> Block{0x01, 0x02, 0x03, 0x04, 0x05};

TEST(ByteOrder, LoadsEachWidthInBothOrdersAndReadsPastTheEndAsZero)
{
    const struct {
        const char* what;
        std::uint32_t (*load)(const std::vector<std::uint8_t>&, std::size_t);
        std::size_t at;
        std::uint32_t expected;
    } cases[] = {
        {"16 LE", [](const auto& b, std::size_t at) -> std::uint32_t { return loadU16LE(b, at); }, 1, 0x0302},
        {"16 BE", [](const auto& b, std::size_t at) -> std::uint32_t { return loadU16BE(b, at); }, 1, 0x0203},
        {"24 BE", [](const auto& b, std::size_t at) { return loadU24BE(b, at); }, 1, 0x020304},
        {"32 LE", [](const auto& b, std::size_t at) { return loadU32LE(b, at); }, 1, 0x05040302},
        {"32 BE", [](const auto& b, std::size_t at) { return loadU32BE(b, at); }, 1, 0x02030405},
        {"16 LE, last byte", [](const auto& b, std::size_t at) -> std::uint32_t { return loadU16LE(b, at); }, 4, 0x05},
        {"16 BE, last byte", [](const auto& b, std::size_t at) -> std::uint32_t { return loadU16BE(b, at); }, 4,
            0x0500},
        {"24 BE, two left", [](const auto& b, std::size_t at) { return loadU24BE(b, at); }, 3, 0x040500},
        {"32 LE, two left", [](const auto& b, std::size_t at) { return loadU32LE(b, at); }, 3, 0x0504},
        {"32 BE, one left", [](const auto& b, std::size_t at) { return loadU32BE(b, at); }, 4, 0x05000000},
        {"32 LE, at the end", [](const auto& b, std::size_t at) { return loadU32LE(b, at); }, 5, 0},
        {"32 BE, far past", [](const auto& b, std::size_t at) { return loadU32BE(b, at); }, SIZE_MAX, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.load(Block, c.at), c.expected) << c.what;
    }
    EXPECT_EQ(loadU16LE(std::vector<std::uint8_t>{}, 0), 0) << "empty";
}

TEST(ByteOrder, StoresEachWidthInBothOrdersAndNothingPastTheEnd)
{
    using Store = void (*)(std::span<std::uint8_t>, std::size_t, std::uint32_t);
    const struct {
        const char* what;
        Store store;
        std::size_t at;
        std::array<std::uint8_t, 5> expected;
    } cases[] = {
        {"16 LE", [](auto b, std::size_t at, std::uint32_t v) { storeU16LE(b, at, std::uint16_t(v)); }, 1,
            {0xEE, 0xD4, 0xC3, 0xEE, 0xEE}},
        {"16 BE", [](auto b, std::size_t at, std::uint32_t v) { storeU16BE(b, at, std::uint16_t(v)); }, 1,
            {0xEE, 0xC3, 0xD4, 0xEE, 0xEE}},
        {"32 LE", [](auto b, std::size_t at, std::uint32_t v) { storeU32LE(b, at, v); }, 1,
            {0xEE, 0xD4, 0xC3, 0xB2, 0xA1}},
        {"32 BE", [](auto b, std::size_t at, std::uint32_t v) { storeU32BE(b, at, v); }, 0,
            {0xA1, 0xB2, 0xC3, 0xD4, 0xEE}},
        {"16 BE, last byte", [](auto b, std::size_t at, std::uint32_t v) { storeU16BE(b, at, std::uint16_t(v)); }, 4,
            {0xEE, 0xEE, 0xEE, 0xEE, 0xC3}},
        {"32 LE, two left", [](auto b, std::size_t at, std::uint32_t v) { storeU32LE(b, at, v); }, 3,
            {0xEE, 0xEE, 0xEE, 0xD4, 0xC3}},
        {"32 LE, at the end", [](auto b, std::size_t at, std::uint32_t v) { storeU32LE(b, at, v); }, 5,
            {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> block(5, 0xEE);
        c.store(block, c.at, 0xA1B2C3D4);
        EXPECT_EQ(block, std::vector<std::uint8_t>(c.expected.begin(), c.expected.end())) << c.what;
    }
}

TEST(ByteOrder, AppendsToVectorsAndStringsAndReadsCharsAsUnsigned)
{
    std::vector<std::uint8_t> bytes;
    appendU16LE(bytes, 0x0102);
    appendU16BE(bytes, 0x0304);
    appendU32LE(bytes, 0x05060708);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x02, 0x01, 0x03, 0x04, 0x08, 0x07, 0x06, 0x05}));

    std::string text = "x";
    appendU32LE(text, 0xFFFEFDFC);
    EXPECT_EQ(text, std::string("x\xFC\xFD\xFE\xFF"));
    EXPECT_EQ(loadU32LE(text, 1), 0xFFFEFDFCu);
    EXPECT_EQ(loadU16BE(std::string_view(text).substr(3), 0), 0xFEFF);
}

} // namespace
} // namespace velsker

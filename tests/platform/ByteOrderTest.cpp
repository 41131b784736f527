// The byte-order loads and stores: each width in both orders, and the bytes
// past the end of the block, which read as 0 and are never written.

#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velsker {
namespace {

using namespace byteorder;

enum class Order { Little, Big };

std::uint32_t load(std::span<const std::uint8_t> bytes, int bits, Order order, std::size_t at)
{
    const bool little = order == Order::Little;
    switch (bits) {
    case 16: return little ? loadU16LE(bytes, at) : loadU16BE(bytes, at);
    case 24: return loadU24BE(bytes, at);
    default: return little ? loadU32LE(bytes, at) : loadU32BE(bytes, at);
    }
}

void store(std::span<std::uint8_t> bytes, int bits, Order order, std::size_t at, std::uint32_t value)
{
    const bool little = order == Order::Little;
    if (bits == 16) {
        little ? storeU16LE(bytes, at, static_cast<std::uint16_t>(value))
               : storeU16BE(bytes, at, static_cast<std::uint16_t>(value));
    } else {
        little ? storeU32LE(bytes, at, value) : storeU32BE(bytes, at, value);
    }
}

TEST(ByteOrder, LoadsEachWidthInBothOrdersAndReadsPastTheEndAsZero)
{
    // On the heap at exactly its size, so that AddressSanitizer sees a read
    // past the end.
    const std::vector<std::uint8_t> block{0x01, 0x02, 0x03, 0x04, 0x05};
    const struct {
        int bits;
        Order order;
        std::size_t at;
        std::uint32_t expected;
    } cases[] = {
        {16, Order::Little, 1, 0x0302}, {16, Order::Big, 1, 0x0203}, {24, Order::Big, 1, 0x020304},
        {32, Order::Little, 1, 0x05040302}, {32, Order::Big, 1, 0x02030405},
        {16, Order::Little, 4, 0x05}, // the last byte
        {16, Order::Big, 4, 0x0500}, {24, Order::Big, 3, 0x040500}, // two left
        {32, Order::Little, 3, 0x0504}, {32, Order::Big, 4, 0x05000000}, // one left
        {32, Order::Little, 5, 0}, // at the end
        {32, Order::Big, SIZE_MAX, 0}, // far past it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(block, c.bits, c.order, c.at), c.expected)
            << c.bits << (c.order == Order::Little ? " LE" : " BE") << " at " << c.at;
    }
    EXPECT_EQ(loadU32LE(std::vector<std::uint8_t>{}, 0), 0u) << "empty";
}

TEST(ByteOrder, StoresEachWidthInBothOrdersAndNothingPastTheEnd)
{
    const struct {
        int bits;
        Order order;
        std::size_t at;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {16, Order::Little, 1, {0xEE, 0xD4, 0xC3, 0xEE, 0xEE}}, {16, Order::Big, 1, {0xEE, 0xC3, 0xD4, 0xEE, 0xEE}},
        {32, Order::Little, 1, {0xEE, 0xD4, 0xC3, 0xB2, 0xA1}}, {32, Order::Big, 0, {0xA1, 0xB2, 0xC3, 0xD4, 0xEE}},
        {16, Order::Big, 4, {0xEE, 0xEE, 0xEE, 0xEE, 0xC3}}, // the last byte
        {32, Order::Little, 3, {0xEE, 0xEE, 0xEE, 0xD4, 0xC3}}, // two left
        {32, Order::Big, 5, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}}, // at the end
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> block(5, 0xEE);
        store(block, c.bits, c.order, c.at, 0xA1B2C3D4);
        EXPECT_EQ(block, c.expected) << c.bits << (c.order == Order::Little ? " LE" : " BE") << " at " << c.at;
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

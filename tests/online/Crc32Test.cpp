/*
 * Compares the checksum with zlib's as an independent reference, over whole strings, strings split
 * in two and a start value other than zero. An earlier result passed back in continues the sum, so
 * the pieces must agree with the whole.
 */
#include "online/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace velsker {
namespace {

std::uint32_t zlibCrc(std::uint32_t crc, const std::string& bytes)
{
    return static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

TEST(Crc32Test, AgreesWithZlibWholeAndInPieces)
{
    std::string every;
    for (int i = 0; i < 256; ++i) {
        every += static_cast<char>(i);
    }
    std::string long_;
    for (int i = 0; i < 70000; ++i) {
        long_ += static_cast<char>(i * 7 + i / 256);
    }
    // The one-byte string needs its explicit length, since a zero byte would otherwise end it.
    for (const std::string& bytes : {std::string(), std::string("123456789"), std::string("\0", 1), every, long_}) {
        EXPECT_EQ(Crc32::update(0, bytes), zlibCrc(0, bytes)) << bytes.size();
        // Continued from a previous value, in pieces that split anywhere.
        for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, bytes.size() / 3, bytes.size()}) {
            // A cut of 1 lies past the end of the empty string, where substr() would throw.
            const std::size_t at = std::min(cut, bytes.size());
            const std::uint32_t first = Crc32::update(0, std::string_view(bytes).substr(0, at));
            EXPECT_EQ(Crc32::update(first, std::string_view(bytes).substr(at)), zlibCrc(0, bytes))
                << bytes.size() << " cut at " << at;
        }
        EXPECT_EQ(Crc32::update(0xDEADBEEF, bytes), zlibCrc(0xDEADBEEF, bytes)) << bytes.size();
    }
    EXPECT_EQ(Crc32::update(0, "123456789"), 0xCBF43926u);
}

} // namespace
} // namespace velsker

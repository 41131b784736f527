#pragma once
// CRC-32 as zip files and PNG pictures use it (the reflected polynomial
// 0xEDB88320), continued from a previous value the way zlib's crc32() is:
// start from 0, feed the bytes in as many pieces as they come, and the
// value after the last piece is the checksum of them all.

#include <cstdint>
#include <span>
#include <string_view>

namespace velsker {

class Crc32 {
public:
    static std::uint32_t update(std::uint32_t crc, std::span<const std::uint8_t> bytes);
    static std::uint32_t update(std::uint32_t crc, std::string_view bytes);
};

} // namespace velsker

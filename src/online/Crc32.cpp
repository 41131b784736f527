/*
 * Computes the checksum one byte at a time from a table of 256 remainders built at compile time.
 */
#include "online/Crc32.h"

#include <array>

namespace velsker {

namespace {

constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> Table = makeTable();

} // namespace

std::uint32_t Crc32::update(std::uint32_t crc, std::span<const std::uint8_t> bytes)
{
    // The register is inverted on entry and again on exit, so pieces chain: a start of 0 becomes
    // all ones, and an empty piece returns crc unchanged.
    crc = ~crc;
    for (const std::uint8_t byte : bytes) {
        crc = Table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

std::uint32_t Crc32::update(std::uint32_t crc, std::string_view bytes)
{
    return update(crc, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace velsker

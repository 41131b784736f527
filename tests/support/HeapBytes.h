#pragma once
// Test fixtures as hex text, copied into a heap buffer of exactly their size,
// so that AddressSanitizer sees any read past their end.

#include "support/Hex.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace velsker::test {

class HeapBytes {
public:
    explicit HeapBytes(std::span<const std::uint8_t> bytes)
        : size_(bytes.size())
        , bytes_(new std::uint8_t[bytes.size() ? bytes.size() : 1])
    {
        std::copy(bytes.begin(), bytes.end(), bytes_.get());
    }
    explicit HeapBytes(const std::vector<std::uint8_t>& bytes)
        : HeapBytes(std::span<const std::uint8_t>(bytes))
    {
    }

    // "68 67 66 2F ..." or "686766"; spaces are ignored.
    static HeapBytes fromHex(std::string_view hex) { return HeapBytes(bytesFromHex(hex)); }

    std::span<const std::uint8_t> span() const { return {bytes_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> bytes_;
};

// "hgf/rle" and its NUL, as hex.
inline constexpr std::string_view TagHex = "68 67 66 2F 72 6C 65 00";

} // namespace velsker::test

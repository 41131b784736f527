#pragma once
// Test fixtures as hex text, copied into a heap buffer of exactly their size,
// so that AddressSanitizer sees any read past their end.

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
    static HeapBytes fromHex(std::string_view hex)
    {
        std::vector<std::uint8_t> bytes;
        int high = -1;
        for (char c : hex) {
            int v = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'   ? c - 'a' + 10
                : c >= 'A' && c <= 'F'   ? c - 'A' + 10
                                         : -1;
            if (v < 0)
                continue;
            if (high < 0) {
                high = v;
            } else {
                bytes.push_back(static_cast<std::uint8_t>(high << 4 | v));
                high = -1;
            }
        }
        return HeapBytes(bytes);
    }

    std::span<const std::uint8_t> span() const { return {bytes_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> bytes_;
};

// "hgf/rle" and its NUL, as hex.
inline constexpr std::string_view TagHex = "68 67 66 2F 72 6C 65 00";

} // namespace velsker::test

#pragma once
// Little- and big-endian loads and stores of 16-, 24- and 32-bit numbers in
// a block of bytes, for every file format the program reads or writes.
//
// Each load takes the bytes at an offset and never reads past the block: a
// byte that lies past its end counts as 0, so a number cut off by the end
// keeps the bytes that are there. Each store writes only the bytes that lie
// inside the block. The functions take any contiguous block of one-byte
// elements (std::uint8_t, char) and view it as a std::span.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ranges>
#include <span>
#include <type_traits>

namespace velsker::byteorder {

template <typename T>
concept ByteElement = (std::same_as<std::remove_const_t<T>, std::uint8_t>) ||
    (std::same_as<std::remove_const_t<T>, char>);

template <typename R>
concept ByteBlock = std::ranges::contiguous_range<R> && std::ranges::sized_range<R> &&
    ByteElement<std::remove_reference_t<std::ranges::range_reference_t<R>>>;

namespace detail {

template <std::size_t Width, bool BigEndian, typename Byte>
constexpr std::uint32_t load(std::span<Byte> bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < Width; ++i) {
        const bool inside = at < bytes.size() && i < bytes.size() - at;
        const std::uint32_t byte = inside ? static_cast<unsigned char>(bytes[at + i]) : 0;
        value |= byte << (8 * (BigEndian ? Width - 1 - i : i));
    }
    return value;
}

template <std::size_t Width, bool BigEndian, typename Byte>
constexpr void store(std::span<Byte> bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < Width && at < bytes.size() && i < bytes.size() - at; ++i) {
        bytes[at + i] = static_cast<Byte>((value >> (8 * (BigEndian ? Width - 1 - i : i))) & 0xFF);
    }
}

template <ByteBlock R> constexpr auto view(R&& bytes)
{
    return std::span(std::ranges::data(bytes), std::ranges::size(bytes));
}

template <std::size_t Width, bool BigEndian, typename Out> void append(Out& out, std::uint32_t value)
{
    out.resize(out.size() + Width);
    store<Width, BigEndian>(view(out), out.size() - Width, value);
}

} // namespace detail

// The number at byte at of bytes; the bytes past the end count as 0.
template <ByteBlock R> constexpr std::uint16_t loadU16LE(R&& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(detail::load<2, false>(detail::view(bytes), at));
}
template <ByteBlock R> constexpr std::uint16_t loadU16BE(R&& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(detail::load<2, true>(detail::view(bytes), at));
}
template <ByteBlock R> constexpr std::uint32_t loadU24BE(R&& bytes, std::size_t at)
{
    return detail::load<3, true>(detail::view(bytes), at);
}
template <ByteBlock R> constexpr std::uint32_t loadU32LE(R&& bytes, std::size_t at)
{
    return detail::load<4, false>(detail::view(bytes), at);
}
template <ByteBlock R> constexpr std::uint32_t loadU32BE(R&& bytes, std::size_t at)
{
    return detail::load<4, true>(detail::view(bytes), at);
}

// Writes value at byte at of bytes; the bytes that would lie past the end
// are not written.
template <ByteBlock R> constexpr void storeU16LE(R&& bytes, std::size_t at, std::uint16_t value)
{
    detail::store<2, false>(detail::view(bytes), at, value);
}
template <ByteBlock R> constexpr void storeU16BE(R&& bytes, std::size_t at, std::uint16_t value)
{
    detail::store<2, true>(detail::view(bytes), at, value);
}
template <ByteBlock R> constexpr void storeU32LE(R&& bytes, std::size_t at, std::uint32_t value)
{
    detail::store<4, false>(detail::view(bytes), at, value);
}
template <ByteBlock R> constexpr void storeU32BE(R&& bytes, std::size_t at, std::uint32_t value)
{
    detail::store<4, true>(detail::view(bytes), at, value);
}

// Adds value at the end of out, a std::vector or std::string of bytes.
template <ByteBlock Out> void appendU16LE(Out& out, std::uint16_t value)
{
    detail::append<2, false>(out, value);
}
template <ByteBlock Out> void appendU16BE(Out& out, std::uint16_t value)
{
    detail::append<2, true>(out, value);
}
template <ByteBlock Out> void appendU32LE(Out& out, std::uint32_t value)
{
    detail::append<4, false>(out, value);
}

} // namespace velsker::byteorder

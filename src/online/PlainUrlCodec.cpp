/*
 * Escapes text for use as a query value and lets an address through only if it is already plain.
 */
#include "online/PlainUrlCodec.h"

#include <algorithm>

namespace velsker {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~';
}

} // namespace

std::string PlainUrlCodec::queryValue(std::string_view text) const
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, so that bytes from 80 up give a table index of 8 to 15: C3 becomes %C3.
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(c)) {
            out.push_back(c);
        } else {
            out += {'%', Hex[byte >> 4], Hex[byte & 0x0f]};
        }
    }
    return out;
}

std::string PlainUrlCodec::canonical(std::string_view address) const
{
    const bool web = address.starts_with("http://") || address.starts_with("https://");
    const bool plain = std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < '\x7f'; });
    // The address is never repaired: one space, control character or non-ASCII byte gives an empty
    // string.
    return web && plain ? std::string(address) : std::string();
}

} // namespace velsker

/*
 * Keeps IP networks as raw bytes with a prefix length and tells whether an address falls in one of
 * them. Both add and contains bring addresses to their plain form first, so an IPv4 network also
 * matches a peer that arrives mapped into IPv6. within then compares the leading bits, byte by
 * byte.
 */
#include "PeerNetworks.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace velsker::service {

namespace asio = boost::asio;

bool PeerNetworks::add(std::string_view text)
{
    const std::size_t slash = text.find('/');
    boost::system::error_code error;
    const asio::ip::address address = plain(asio::ip::make_address(std::string(text.substr(0, slash)), error));
    if (error) {
        return false;
    }
    const unsigned most = address.is_v4() ? 32 : 128;
    unsigned bits = most;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        // from_chars stops at the first character that is no digit, so the test of end is what
        // refuses "8x".
        if (digits.empty() || failed != std::errc() || end != digits.data() + digits.size() || bits > most) {
            return false;
        }
    }
    networks_.push_back(networkOf(address, bits));
    return true;
}

void PeerNetworks::addLoopback()
{
    add("127.0.0.0/8");
    add("::1");
}

bool PeerNetworks::contains(const asio::ip::address& address) const
{
    const asio::ip::address peer = plain(address);
    for (const Network& network : networks_) {
        if (within(network, peer)) {
            return true;
        }
    }
    return false;
}

bool PeerNetworks::contains(std::string_view address) const
{
    if (networks_.empty()) {
        return false;
    }
    boost::system::error_code error;
    const asio::ip::address parsed = asio::ip::make_address(std::string(address), error);
    return !error && contains(parsed);
}

asio::ip::address PeerNetworks::plain(const asio::ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address;
}

PeerNetworks::Network PeerNetworks::networkOf(const asio::ip::address& address, unsigned bits)
{
    Network network;
    network.v4 = address.is_v4();
    network.bits = bits;
    if (network.v4) {
        const auto bytes = address.to_v4().to_bytes();
        std::copy(bytes.begin(), bytes.end(), network.bytes.begin());
    } else {
        network.bytes = address.to_v6().to_bytes();
    }
    return network;
}

bool PeerNetworks::within(const Network& network, const asio::ip::address& address)
{
    // Without this, the first bytes of an IPv6 address could pass for an IPv4 network.
    if (network.v4 != address.is_v4()) {
        return false;
    }
    const Network peer = networkOf(address, network.bits);
    // With a prefix of 0 the loop never runs, and every address of the same family matches.
    for (unsigned bit = 0; bit < network.bits; bit += 8) {
        const unsigned left = network.bits - bit;
        const unsigned mask = left >= 8 ? 0xFFu : (0xFFu << (8 - left)) & 0xFFu;
        if ((network.bytes[bit / 8] & mask) != (peer.bytes[bit / 8] & mask)) {
            return false;
        }
    }
    return true;
}

} // namespace velsker::service

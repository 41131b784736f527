#pragma once
// A set of IP networks, each an address with a prefix length ("10.0.0.0/8",
// "192.0.2.7", "2001:db8::/64"), in which a peer's address is looked up:
// the trusted proxies. An IPv4 address mapped into IPv6 is taken as the
// IPv4 address it carries.

#include <boost/asio/ip/address.hpp>

#include <array>
#include <string_view>
#include <vector>

namespace velsker::service {

class PeerNetworks {
public:
    // Adds the network the text names, ADDRESS or ADDRESS/BITS (a single
    // address without); false, adding nothing, when it names none.
    bool add(std::string_view text);
    // 127.0.0.0/8 and ::1.
    void addLoopback();
    bool empty() const { return networks_.empty(); }

    bool contains(const boost::asio::ip::address& address) const;
    // The address as text; false when it is not one.
    bool contains(std::string_view address) const;

    // The address with an IPv4 address mapped into IPv6 taken as IPv4.
    static boost::asio::ip::address plain(const boost::asio::ip::address& address);

private:
    struct Network {
        bool v4 = false;
        std::array<unsigned char, 16> bytes{};
        unsigned bits = 0;
    };

    static Network networkOf(const boost::asio::ip::address& address, unsigned bits);
    static bool within(const Network& network, const boost::asio::ip::address& address);

    std::vector<Network> networks_;
};

} // namespace velsker::service

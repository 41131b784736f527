#pragma once
// The connections open at once, in all and from each peer, checked as a
// connection is accepted: it gets a place only while both are under their
// bounds (0: no bound), and gives it back when it ends. A peer is an IPv4
// address or an IPv6 /64 (what one host is given), so that one peer cannot
// take the places of everyone else. The exempt peers (trusted proxies,
// whose connections carry many clients each) count toward the whole alone.
// Safe from any thread.

#include "PeerNetworks.h"

#include <boost/asio/ip/address.hpp>

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>

namespace velsker::service {

class ConnectionCounts {
public:
    // The bytes a peer is counted under: an IPv4 address in its mapped
    // IPv6 form, or an IPv6 address's first 64 bits.
    using Peer = std::array<unsigned char, 16>;

    // A connection's place among the open ones, given back when it goes.
    class Place {
    public:
        Place() = default;
        Place(Place&& other) noexcept;
        Place& operator=(Place&& other) noexcept;
        ~Place();
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;

    private:
        friend class ConnectionCounts;
        Place(ConnectionCounts& counts, const Peer& peer, bool counted);

        ConnectionCounts* counts_ = nullptr;
        Peer peer_{};
        // Counted toward the peer's share (not an exempt peer's).
        bool counted_ = false;
    };

    ConnectionCounts(std::size_t total, std::size_t perPeer, PeerNetworks exempt);

    // A place for a connection from the address; nothing when every place,
    // or every one of the peer's, is taken.
    std::optional<Place> admit(const boost::asio::ip::address& address);
    // The connections open.
    std::size_t open() const;

    static Peer peerOf(const boost::asio::ip::address& address);

private:
    void leave(const Peer& peer, bool counted);

    const std::size_t total_;
    const std::size_t perPeer_;
    const PeerNetworks exempt_;
    mutable std::mutex mutex_;
    std::size_t open_ = 0;
    std::map<Peer, std::size_t> peers_;
};

} // namespace velsker::service

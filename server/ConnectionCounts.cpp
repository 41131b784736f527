/*
 * Counts the open connections in all and by peer, and hands out a movable Place for each one
 * admitted. The Place remembers whether its peer was counted, so leave() takes back just what
 * admit() added. A Place that was moved from holds a null counts_ and gives nothing back. The
 * ConnectionCounts must outlive its Places, which point to it.
 */
#include "ConnectionCounts.h"

#include <algorithm>
#include <utility>

namespace velsker::service {

namespace asio = boost::asio;

namespace {

// The bits of an IPv6 address that name the peer: its /64.
constexpr std::size_t PeerBytesV6 = 8;

} // namespace

ConnectionCounts::Place::Place(ConnectionCounts& counts, const Peer& peer, bool counted)
    : counts_(&counts)
    , peer_(peer)
    , counted_(counted)
{
}

ConnectionCounts::Place::Place(Place&& other) noexcept
    : counts_(std::exchange(other.counts_, nullptr))
    , peer_(other.peer_)
    , counted_(other.counted_)
{
}

ConnectionCounts::Place& ConnectionCounts::Place::operator=(Place&& other) noexcept
{
    // Without this test a self-assignment would give the place back and still hold it, so it would
    // be given back twice.
    if (this != &other) {
        if (counts_ != nullptr) {
            counts_->leave(peer_, counted_);
        }
        counts_ = std::exchange(other.counts_, nullptr);
        peer_ = other.peer_;
        counted_ = other.counted_;
    }
    return *this;
}

ConnectionCounts::Place::~Place()
{
    if (counts_ != nullptr) {
        counts_->leave(peer_, counted_);
    }
}

ConnectionCounts::ConnectionCounts(std::size_t total, std::size_t perPeer, PeerNetworks exempt)
    : total_(total)
    , perPeer_(perPeer)
    , exempt_(std::move(exempt))
{
}

std::optional<ConnectionCounts::Place> ConnectionCounts::admit(const asio::ip::address& address)
{
    const Peer peer = peerOf(address);
    const bool counted = perPeer_ > 0 && !exempt_.contains(address);
    const std::lock_guard lock(mutex_);
    if (total_ > 0 && open_ >= total_) {
        return std::nullopt;
    }
    if (counted) {
        // A new peer starts at 0, under a bound that is at least 1 here, so a refusal leaves no
        // fresh entry behind.
        std::size_t& mine = peers_[peer];
        if (mine >= perPeer_) {
            return std::nullopt;
        }
        ++mine;
    }
    ++open_;
    // The temporary Place is moved from before it is destroyed. If it still held counts_, its
    // destructor would lock mutex_ again while this method holds it.
    return Place(*this, peer, counted);
}

std::size_t ConnectionCounts::open() const
{
    const std::lock_guard lock(mutex_);
    return open_;
}

ConnectionCounts::Peer ConnectionCounts::peerOf(const asio::ip::address& address)
{
    const asio::ip::address peer = PeerNetworks::plain(address);
    if (peer.is_v4()) {
        // Returned before the clearing below: mapped addresses all begin with 8 zero bytes, so
        // clearing the rest would make every IPv4 address one peer.
        return asio::ip::make_address_v6(asio::ip::v4_mapped, peer.to_v4()).to_bytes();
    }
    Peer bytes = peer.to_v6().to_bytes();
    std::fill(bytes.begin() + PeerBytesV6, bytes.end(), 0);
    return bytes;
}

void ConnectionCounts::leave(const Peer& peer, bool counted)
{
    const std::lock_guard lock(mutex_);
    --open_;
    if (counted) {
        const auto found = peers_.find(peer);
        if (--found->second == 0) {
            peers_.erase(found);
        }
    }
}

} // namespace velsker::service

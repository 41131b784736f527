#pragma once
// The bounds the HTTP server keeps on every connection and request, so that
// no client, however slow or however large its request, can hold more than
// its share of memory, threads or time.

#include "PeerNetworks.h"

#include <chrono>
#include <cstddef>

namespace velsker::service {

struct HttpLimits {
    // The request line and the header fields together, in bytes, and the
    // number of fields; beyond either the request gets 431.
    std::size_t headerBytes = 16 * 1024;
    std::size_t headerFields = 100;
    // The body; a larger one gets 413.
    std::size_t bodyBytes = 64 * 1024;
    // Time for a whole request, header and body, counted from when the
    // connection was accepted or its previous answer was sent; past it
    // the connection is closed, however busily the client trickles.
    std::chrono::milliseconds requestDeadline{10'000};
    // Time for an answer to be taken by the client, and a second more for
    // each sendRate bytes of it: a large file (the browser game's
    // soundfont) still reaches a slow but steady client. Each write must
    // also take some of the answer within writeDeadline: a client that
    // stops reading is let go as soon as one that reads nothing.
    std::chrono::milliseconds writeDeadline{5'000};
    std::size_t sendRate = 64 * 1024;
    // Connections open at once, and from one peer (an IPv4 address or an
    // IPv6 /64); one beyond either is closed as it comes. 0: no bound.
    std::size_t connections = 1024;
    std::size_t connectionsPerPeer = 32;
    // Peers whose connections count toward connections alone (trusted
    // proxies, which carry many clients on theirs).
    PeerNetworks unboundedPeers;
    // The threads that make the answers that wait on slow work, and the
    // answers that may wait for one of them; more get 503.
    std::size_t workers = 16;
    std::size_t queuedAnswers = 256;
    // The threads that read and write connections (0: one a core, at most
    // four).
    std::size_t ioThreads = 0;
};

} // namespace velsker::service

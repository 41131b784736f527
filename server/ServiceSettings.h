#pragma once
// How the service listens and answers: the address, the announced game,
// the field key, the browser game's files, and the limits that keep a flood of requests in check.

#include "online/ScoreProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velsker::service {

struct ServiceSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8073; // 0: any free port
    // The newer game's id the report's reply announces; 1 is none.
    std::int32_t announcedGame = 1;
    FieldKey fieldKey = ScoreProtocol::DefaultFieldKey;
    std::size_t maxPayloadBytes = 64 * 1024;
    std::size_t threads = 16;
    // Seconds for a whole request, header and body, from when the
    // connection was opened or its previous answer sent.
    long requestDeadlineSeconds = 10;
    long writeTimeoutSeconds = 5;
    // Connections open at once, and from one client address (an IPv6
    // address's /64), the trusted proxies' not counted; more are closed as
    // they come (0: no bound).
    std::size_t maxConnections = 1024;
    std::size_t maxConnectionsPerAddress = 32;

    // Requests a client address may make a minute (0: no limit); beyond
    // them it gets HTTP 429 with Retry-After.
    std::size_t reportsPerMinute = 60;
    std::size_t sendGamesPerMinute = 10;
    std::size_t passwordMailsPerMinute = 10;
    // Password checks that run the hash (GuessLimit; 0: no limit): a minute
    // for each login from one client address, a minute for each address,
    // and in ten minutes for each login from the addresses its right
    // password has not come from.
    std::size_t guessesPerLoginAndAddress = 5;
    std::size_t guessesPerAddress = 30;
    std::size_t guessesPerLogin = 20;
    // The threads that run the password hashes (0: one a core), the hashes
    // that may wait for one (0: no bound), and the seconds one may wait;
    // beyond either the request gets HTTP 503.
    std::size_t hashThreads = 0;
    std::size_t hashQueue = 1024;
    std::size_t hashWaitSeconds = 5;
    // Messages the outbox holds at most (0: no cap).
    std::int64_t outboxCap = 10000;
    // How long an exact repeat of a report from the same login is answered
    // as the first was and not stored (0: every report is stored), at most
    // MaxDuplicateWindowSeconds.
    long duplicateWindowSeconds = 600;
    static constexpr long MaxDuplicateWindowSeconds = 86400;
    // The reverse proxies in front (addresses, or networks as
    // ADDRESS/BITS), and with trustProxy the loopback addresses too: a
    // connection from one of them carries many clients, so it is not
    // counted toward maxConnectionsPerAddress, and its client's address is
    // the last one in X-Forwarded-For (the one the proxy appended) rather
    // than the peer's. No other peer's X-Forwarded-For is believed.
    std::vector<std::string> trustedProxies;
    bool trustProxy = false;
    // The access log's file (empty: standard error) and its largest size
    // before it is turned over to FILE.1.
    std::string accessLogPath;
    std::int64_t accessLogMaxBytes = 64 * 1024 * 1024;
    // The directory of the browser game's files served at /play (empty:
    // the game is not built here).
    std::string webRoot;

    // The threads that answer requests (at least one); the SQLite storage
    // keeps a connection for each.
    std::size_t workerThreads() const { return threads == 0 ? 1 : threads; }
};

} // namespace velsker::service

#pragma once
// How the service listens and answers: the address, the announced game,
// the field key, and the limits that keep a flood of requests in check.

#include "online/ScoreProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velsker::service {

struct ServiceSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8073; // 0: any free port
    // The newer game's id the report's reply announces; 1 is none.
    std::int32_t announcedGame = 1;
    FieldKey fieldKey = ScoreProtocol::DefaultFieldKey;
    std::size_t maxPayloadBytes = 64 * 1024;
    std::size_t threads = 16;
    long readTimeoutSeconds = 5;
    long writeTimeoutSeconds = 5;

    // The threads that answer requests (at least one); the storage keeps a
    // connection for each.
    std::size_t workerThreads() const { return threads == 0 ? 1 : threads; }
};

} // namespace velsker::service

#pragma once
// Where the score reports go and how long one may take. The score server
// speaks plain http on port 80; a server that offers https is reached with
// the scheme "https" and its port.

#include <cstdint>
#include <string>

namespace velsker {

struct ScoreServer {
    std::string scheme = "http";
    std::string host;
    std::uint16_t port = 80;
    std::uint32_t connectTimeoutMilliseconds = 5000;
    std::uint32_t totalTimeoutMilliseconds = 20000;
};

} // namespace velsker

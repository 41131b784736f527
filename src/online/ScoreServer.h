#pragma once
// Where the score reports go and how long one may take. The score server
// speaks plain http on port 80; a server that offers https is reached with
// the scheme "https" and its port.

#include "platform/HttpClient.h"

#include <cstdint>
#include <string>

namespace velsker {

struct ScoreServer {
    std::string scheme = "http";
    std::string host;
    std::uint16_t port = 80;
    std::uint32_t connectTimeoutMilliseconds = HttpClientRequest::DefaultConnectTimeoutMilliseconds;
    std::uint32_t totalTimeoutMilliseconds = HttpClientRequest::DefaultTotalTimeoutMilliseconds;
};

} // namespace velsker

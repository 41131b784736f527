#pragma once
// A blocking HTTP client, as the online features use one: one request at a
// time, with a connect time-out and a total time-out, the reply's status
// and body (read to its end, up to a limit).

#include <cstddef>
#include <cstdint>
#include <string>

namespace velsker {

struct HttpClientRequest {
    // How long a request may take to connect and in all, unless the
    // program's settings say otherwise.
    static constexpr std::uint32_t DefaultConnectTimeoutMilliseconds = 5000;
    static constexpr std::uint32_t DefaultTotalTimeoutMilliseconds = 20000;

    std::string scheme = "http"; // "http" or "https"
    std::string host;
    std::uint16_t port = 80;
    std::string method = "POST";
    // The path and query, starting with '/'.
    std::string target;
    // The Content-Type header's value; empty sends none.
    std::string contentType;
    std::string body;
    std::string userAgent;
    std::uint32_t connectTimeoutMilliseconds = DefaultConnectTimeoutMilliseconds;
    std::uint32_t totalTimeoutMilliseconds = DefaultTotalTimeoutMilliseconds;
    // Bytes of the reply's body kept at most; the rest is not read.
    std::size_t maxReplyBytes = 16383;
};

struct HttpReply {
    // The request went out and a reply came back (any status).
    bool completed = false;
    std::int32_t status = 0;
    std::string body;
    // When not completed: the client's error number and its text.
    std::int32_t errorCode = 0;
    std::string errorText;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // False when the client's library could not be initialised.
    virtual bool available() = 0;
    virtual HttpReply send(const HttpClientRequest& request) = 0;
};

} // namespace velsker

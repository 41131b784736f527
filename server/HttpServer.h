#pragma once
// An event-driven HTTP/1.1 server: a few threads read and write every
// connection without blocking, the connections are bounded in all and per
// peer as they are accepted (ConnectionCounts), each request is read whole
// within its deadline and its header and body bounds (HttpLimits), and the
// answers that wait on slow work are made on a pool of worker threads, so
// that neither idle, trickling or stalled clients nor slow answers hold the
// others up.

#include "HttpLimits.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velsker::service {

class HttpHandler;

class HttpServer {
public:
    HttpServer(HttpHandler& handler, HttpLimits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the address (a name or an IP address; port 0: any free one)
    // and listens; false when that fails.
    bool bind(const std::string& host, std::uint16_t port);
    // The bound port; 0 before bind().
    std::uint16_t port() const;
    // Serves until stop(); false when it was not bound.
    bool run();
    // True while run() serves.
    bool running() const;
    // Ends run(); safe from any thread.
    void stop();

private:
    class Core;
    std::unique_ptr<Core> core_;
};

} // namespace velsker::service

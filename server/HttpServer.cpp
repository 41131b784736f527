#include "HttpServer.h"

#include "ConnectionCounts.h"
#include "HttpSession.h"
#include "WorkerPool.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace velsker::service {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// How long to wait before accepting again when accepting failed (out of
// file descriptors, say), instead of failing again at once.
constexpr std::chrono::milliseconds AcceptRetry{50};
// The connections taken at most in one turn of accepting.
constexpr std::size_t AcceptBurst = 64;

std::size_t ioThreadsFor(const HttpLimits& limits)
{
    if (limits.ioThreads > 0) {
        return limits.ioThreads;
    }
    // hardware_concurrency may return 0 when the number is unknown, which becomes 1 here; 16 cores
    // give 4.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

} // namespace

// Members are destroyed in the reverse of their order here: the workers
// first (a job holds a connection), then the connections with the
// io_context, while the context, the counts and the bounds they refer to
// still live.
class HttpServer::Core {
public:
    Core(HttpHandler& handler, HttpLimits limits)
        : limits_(std::move(limits))
        , counts_(limits_.connections, limits_.connectionsPerPeer, limits_.unboundedPeers)
        , context_{handler, limits_, workers_}
        , acceptor_(io_)
        , retry_(io_)
        , workers_(limits_.workers, limits_.queuedAnswers)
    {
    }

    bool bind(const std::string& host, std::uint16_t port)
    {
        boost::system::error_code error;
        tcp::resolver resolver(io_);
        const auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, error);
        if (error || endpoints.empty()) {
            return false;
        }
        const tcp::endpoint endpoint = *endpoints.begin();
        acceptor_.open(endpoint.protocol(), error);
        if (!error) {
            acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
        }
        if (!error) {
            acceptor_.bind(endpoint, error);
        }
        if (!error) {
            acceptor_.listen(asio::socket_base::max_listen_connections, error);
        }
        if (!error) {
            // Taking the waiting connections in a burst must not wait for
            // one more.
            acceptor_.non_blocking(true, error);
        }
        if (error) {
            acceptor_.close(error);
            return false;
        }
        port_ = acceptor_.local_endpoint(error).port();
        return !error;
    }

    std::uint16_t port() const { return port_; }

    bool run()
    {
        if (port_ == 0) {
            return false;
        }
        // Queued before any thread enters io_.run(), which returns at once when the context has no
        // work.
        accept();
        running_ = true;
        std::vector<std::thread> others;
        // Counts from 1 because the calling thread serves too: four I/O threads mean three started
        // here.
        for (std::size_t i = 1; i < ioThreadsFor(limits_); ++i) {
            others.emplace_back([this] { io_.run(); });
        }
        io_.run();
        for (std::thread& thread : others) {
            thread.join();
        }
        running_ = false;
        return true;
    }

    bool running() const { return running_; }
    // Makes every io_.run() return without waiting for open connections; their pending handlers
    // are destroyed with the context.
    void stop() { io_.stop(); }

private:
    void accept()
    {
        acceptor_.async_accept(asio::make_strand(io_), [this](boost::system::error_code error, tcp::socket socket) {
            if (error == asio::error::operation_aborted) {
                return;
            }
            if (error) {
                retry_.expires_after(AcceptRetry);
                retry_.async_wait([this](boost::system::error_code waited) {
                    if (!waited) {
                        accept();
                    }
                });
                return;
            }
            admit(std::move(socket));
            // The connections that wait already are taken at once, without
            // a turn through the threads' queue each: a flood of them to be
            // refused leaves the queue as fast as they can be reset, and a
            // client behind it waits no longer than that.
            for (std::size_t taken = 1; taken < AcceptBurst; ++taken) {
                tcp::socket next = acceptor_.accept(asio::make_strand(io_), error);
                if (error) {
                    break;
                }
                admit(std::move(next));
            }
            accept();
        });
    }

    void admit(tcp::socket socket)
    {
        boost::system::error_code error;
        const tcp::endpoint peer = socket.remote_endpoint(error);
        std::optional<ConnectionCounts::Place> place;
        if (!error) {
            place = counts_.admit(peer.address());
        }
        if (!place) {
            // Full, or the peer's share is: this one is reset rather than
            // let wait, so that the bounds hold however many clients come,
            // and it leaves nothing behind.
            socket.set_option(asio::socket_base::linger(true, 0), error);
            socket.close(error);
            return;
        }
        std::make_shared<HttpSession>(std::move(socket), context_, std::move(*place))->start();
    }

    const HttpLimits limits_;
    ConnectionCounts counts_;
    std::atomic<bool> running_{false};
    std::uint16_t port_ = 0;
    HttpSessionContext context_;
    asio::io_context io_;
    tcp::acceptor acceptor_;
    asio::steady_timer retry_;
    WorkerPool workers_;
};

HttpServer::HttpServer(HttpHandler& handler, HttpLimits limits)
    : core_(std::make_unique<Core>(handler, limits))
{
}

HttpServer::~HttpServer() = default;

bool HttpServer::bind(const std::string& host, std::uint16_t port)
{
    return core_->bind(host, port);
}

std::uint16_t HttpServer::port() const
{
    return core_->port();
}

bool HttpServer::run()
{
    return core_->run();
}

bool HttpServer::running() const
{
    return core_->running();
}

void HttpServer::stop()
{
    core_->stop();
}

} // namespace velsker::service

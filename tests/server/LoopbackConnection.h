#pragma once
// A raw connection to the service on loopback, for the tests that send
// bytes no HTTP client would and read what comes back as it comes.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velsker::service {

class LoopbackConnection {
public:
    // From the loopback address source when one is given (any address of
    // 127/8 is a client of its own to the service), with a receive buffer
    // of that many bytes when one is given.
    explicit LoopbackConnection(std::uint16_t port, const char* source = nullptr, int receiveBuffer = 0)
        : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        if (receiveBuffer > 0) {
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        if (source != nullptr) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            if (::inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
                ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
                return;
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~LoopbackConnection() { ::close(fd_); }
    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes)
    {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Whether the service has answered or closed, within the wait.
    bool readable(std::chrono::milliseconds wait)
    {
        pollfd ready{fd_, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(wait.count())) > 0;
    }
    // What comes until the service closes or goes quiet for the wait.
    std::string read(std::chrono::milliseconds wait = std::chrono::milliseconds(2000))
    {
        std::string reply;
        char buffer[4096];
        while (readable(wait)) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                closed_ = true;
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(got));
        }
        return reply;
    }
    // What comes until the bytes are read, the service closes, or it goes
    // quiet for the wait.
    std::string readAtMost(std::size_t bytes, std::chrono::milliseconds wait = std::chrono::milliseconds(2000))
    {
        std::string reply;
        char buffer[4096];
        while (reply.size() < bytes && readable(wait)) {
            const ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, bytes - reply.size()), 0);
            if (got <= 0) {
                closed_ = true;
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(got));
        }
        return reply;
    }
    bool closed() const { return closed_; }

private:
    int fd_;
    bool connected_ = false;
    bool closed_ = false;
};

} // namespace velsker::service

/*
 * Accepts connections on a thread of its own and serves them one after another, following the
 * script given at construction. Every blocking step first goes through waitFor, which also watches
 * the read end of a pipe. The destructor writes to that pipe, which ends whatever wait is in
 * progress and lets the thread finish. Received requests are shared with the test's thread under a
 * mutex.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace velsker::test {

namespace {

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on 127.0.0.1 and a port the system picks, or -1.
int listenOnFreePort(std::uint16_t& port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return -1;
    }
    // Port 0 lets the system choose. getsockname then overwrites address with the port really
    // bound, in network byte order.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(socket, 8) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socket);
        return -1;
    }
    port = ntohs(address.sin_port);
    return socket;
}

// The Content-Length of a request's header lines; 0 when there is none.
std::size_t contentLength(std::string_view head)
{
    std::string lower(head);
    std::transform(
        lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The leading line break ties the match to the start of a header line, so "X-Content-Length:"
    // does not count. The text searched is in lower case because header names may come in any
    // case.
    const std::string_view name = "\r\ncontent-length:";
    const std::size_t at = lower.find(name);
    if (at == std::string::npos) {
        return 0;
    }
    return static_cast<std::size_t>(std::strtoull(lower.c_str() + at + name.size(), nullptr, 10));
}

} // namespace

LoopbackServer::LoopbackServer(Script script)
    : script_(std::move(script))
{
    // The pipe must exist before the thread does, since waitFor polls it. If it fails, listener_
    // stays -1 and no thread is started.
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        wake_[0] = wake_[1] = -1;
        return;
    }
    listener_ = listenOnFreePort(port_);
    if (listener_ >= 0) {
        thread_ = std::thread([this] { run(); });
    }
}

LoopbackServer::~LoopbackServer()
{
    if (wake_[1] >= 0) {
        const char stop = 's';
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
    }
    // The thread still uses the listener and the pipe, so they are closed only after it has ended.
    if (thread_.joinable()) {
        thread_.join();
    }
    for (int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::vector<std::string> LoopbackServer::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::string LoopbackServer::sizedBody(std::size_t size)
{
    std::string body(size, ' ');
    for (std::size_t i = 0; i < size; ++i) {
        body[i] = static_cast<char>('a' + i % 26);
    }
    return body;
}

std::uint16_t LoopbackServer::closedPort()
{
    std::uint16_t port = 0;
    // On failure port keeps its 0, as listenOnFreePort sets it only on success.
    const int socket = listenOnFreePort(port);
    if (socket >= 0) {
        ::close(socket);
    }
    return port;
}

bool LoopbackServer::waitFor(int socket, short events)
{
    for (;;) {
        pollfd fds[2] = {{socket, events, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // Looked at before the socket, so stopping wins over data that is ready. The byte is never
        // read, so the pipe stays readable and each later wait fails too.
        if (fds[1].revents != 0) {
            return false;
        }
        return fds[0].revents != 0;
    }
}

void LoopbackServer::run()
{
    while (waitFor(listener_, POLLIN)) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        serve(connection);
        ::close(connection);
    }
}

void LoopbackServer::serve(int connection)
{
    // Nothing is read in this case, so requests() gets no entry for the connection.
    if (script_.kind == Script::Kind::CloseAtOnce) {
        return;
    }
    std::string request = readRequest(connection);
    {
        // Recorded before the answer goes out: a client that has its reply will find its request
        // in requests().
        const std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    switch (script_.kind) {
    case Script::Kind::Reply: sendAll(connection, script_.bytes); break;
    case Script::Kind::ReplyOfSize:
        sendAll(connection,
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(script_.size) +
                "\r\n\r\n" + sizedBody(script_.size));
        break;
    case Script::Kind::Hold: {
        // Until the client gives up or the server stops.
        char byte = 0;
        // Bytes that still arrive are dropped. As connections are served in turn, a held one keeps
        // the next waiting.
        while (waitFor(connection, POLLIN) && ::recv(connection, &byte, 1, 0) > 0) {}
        return;
    }
    case Script::Kind::CloseAtOnce: return;
    }
    ::shutdown(connection, SHUT_WR);
}

std::string LoopbackServer::readRequest(int connection)
{
    std::string bytes;
    // No limit is known until the header lines are complete, so the loop reads on until then.
    std::size_t wanted = std::string::npos;
    char buffer[4096];
    while (bytes.size() < wanted && waitFor(connection, POLLIN)) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        const std::size_t headEnd = bytes.find("\r\n\r\n");
        if (wanted == std::string::npos && headEnd != std::string::npos) {
            // The 4 is the blank line's "\r\n\r\n". With headEnd at 50 and a Content-Length of 12,
            // reading stops once 66 bytes are there. If the client closes early, what has come so
            // far is returned.
            wanted = headEnd + 4 + contentLength(std::string_view(bytes).substr(0, headEnd + 2));
        }
    }
    return bytes;
}

void LoopbackServer::sendAll(int connection, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size() && waitFor(connection, POLLOUT)) {
        // send may take only part of the bytes, so the loop goes on from sent. MSG_NOSIGNAL turns
        // a closed connection into an error return where SIGPIPE would end the test process.
        const ssize_t put = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(put);
    }
}

} // namespace velsker::test

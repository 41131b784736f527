#pragma once
// A small HTTP server for the tests on 127.0.0.1 and a free port, run on a
// thread of its own. It answers every connection the same scripted way and
// records the raw bytes of each request (the header lines and as much body
// as Content-Length announces).

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velsker::test {

class LoopbackServer {
public:
    struct Script {
        enum class Kind {
            Reply, // the bytes, as they are
            Hold, // read the request, never answer, keep the connection
            CloseAtOnce, // close the connection as soon as it is accepted
            ReplyOfSize, // a 200 reply with a body of `size` bytes
        };
        Kind kind = Kind::Reply;
        std::string bytes;
        std::size_t size = 0;

        static Script reply(std::string raw) { return {Kind::Reply, std::move(raw), 0}; }
        // Bytes that are no HTTP reply; sent the same way as a reply.
        static Script garbage(std::string bytes) { return reply(std::move(bytes)); }
        static Script hold() { return {Kind::Hold, {}, 0}; }
        static Script closeAtOnce() { return {Kind::CloseAtOnce, {}, 0}; }
        static Script replyOfSize(std::size_t size) { return {Kind::ReplyOfSize, {}, size}; }
    };

    explicit LoopbackServer(Script script);
    // Lets go of a held connection and stops the thread.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // False when the socket could not be set up; port() is 0 then.
    bool listening() const { return listener_ >= 0; }
    std::uint16_t port() const { return port_; }
    // The requests received so far, in order.
    std::vector<std::string> requests() const;

    // The body of a ReplyOfSize reply: a repeating pattern of letters.
    static std::string sizedBody(std::size_t size);
    // A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
    static std::uint16_t closedPort();

private:
    void run();
    void serve(int connection);
    std::string readRequest(int connection);
    void sendAll(int connection, const std::string& bytes);
    // Waits until the socket is ready for the events; false when the
    // server is stopping or the socket failed.
    bool waitFor(int socket, short events);

    Script script_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace velsker::test

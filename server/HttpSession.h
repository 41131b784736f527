#pragma once
// One connection of the HTTP server: reads a request whole within its
// deadline and bounds, has it answered (on a worker thread when the answer
// waits on slow work), writes the answer, and reads the next request while
// the connection is kept alive. Every step runs on the connection's strand.
// An answer's body is sent from the bytes it holds (a file's are shared by
// every answer), never copied, and each write must make progress within
// the write deadline: a client that stops reading is let go.

#include "ConnectionCounts.h"
#include "HttpLimits.h"
#include "HttpRequest.h"
#include "HttpResponse.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace velsker::service {

class HttpHandler;
class WorkerPool;

// What every connection shares: the handler, the bounds and the workers.
struct HttpSessionContext {
    HttpHandler& handler;
    const HttpLimits& limits;
    WorkerPool& workers;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // The socket's executor must be a strand of its own; the connection
    // holds its place among the open ones until it ends.
    HttpSession(boost::asio::ip::tcp::socket&& socket, HttpSessionContext& context, ConnectionCounts::Place place);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void start();

private:
    void readHeader();
    void onHeader(boost::beast::error_code error);
    void readBody();
    void onBody(boost::beast::error_code error);
    // The request is read whole: it is answered here or by a worker.
    void dispatch();
    HttpResponse answer();
    void send(HttpResponse response);
    void writeSome(bool keepAlive);
    void onSent(bool keepAlive, boost::beast::error_code error);
    // A read failed: the connection ends, after a refusal when the client
    // may still be listening.
    void readFailed(boost::beast::error_code error);
    void refuse(int status);
    // Ends the connection after its last answer: stops sending, then reads
    // and drops what the client still sends, for a moment, so that the
    // answer is not lost to a reset.
    void finish();
    void drain();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::optional<boost::beast::http::response<boost::beast::http::empty_body>> continue_;
    // The answer being sent: its body points into replyBytes_, which holds
    // either bytes shared with other answers or the answer's own.
    using ReplyBody = boost::beast::http::span_body<const char>;
    std::optional<boost::beast::http::response<ReplyBody>> reply_;
    std::optional<boost::beast::http::response_serializer<ReplyBody>> serializer_;
    std::shared_ptr<const std::string> replyBytes_;
    // When the answer must have been taken, however steadily it is read.
    std::chrono::steady_clock::time_point sendBy_;
    std::array<char, 4096> drained_{};
    HttpSessionContext& context_;
    ConnectionCounts::Place place_;
    HttpRequest request_;
    std::string remote_;
    unsigned version_ = 11;
    bool keepAlive_ = false;
};

} // namespace velsker::service

#include "HttpSession.h"

#include "HttpHandler.h"
#include "RequestFraming.h"
#include "WorkerPool.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>

namespace velsker::service {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// How long a closing connection's late bytes are read and dropped.
constexpr std::chrono::milliseconds DrainTime{1000};
// Room in the read buffer beyond the header's bound, for the start of a
// body or of the next request.
constexpr std::size_t BufferSlack = 4096;
// An answer larger than this may not fit the socket at once: while it is
// sent, closing the connection resets it, so that what the client did not
// take is dropped at once rather than kept by the system for a client that
// may never read it.
constexpr std::size_t ResetAbove = 64 * 1024;

std::string addressOf(const tcp::socket& socket)
{
    beast::error_code error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error) {
        return {};
    }
    asio::ip::address address = peer.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address.to_string();
}

bool isParseError(const beast::error_code& error)
{
    return error.category() == http::make_error_code(http::error::bad_target).category();
}

} // namespace

HttpSession::HttpSession(tcp::socket&& socket, HttpSessionContext& context, ConnectionCounts::Place place)
    : stream_(std::move(socket))
    , buffer_(context.limits.headerBytes + BufferSlack)
    , context_(context)
    , place_(std::move(place))
    , remote_(addressOf(stream_.socket()))
{
    beast::error_code ignored;
    // Answers go out at once, not after the client's delayed ACK.
    stream_.socket().set_option(tcp::no_delay(true), ignored);
}

HttpSession::~HttpSession() = default;

void HttpSession::start()
{
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readHeader(); });
}

void HttpSession::readHeader()
{
    request_ = HttpRequest{};
    request_.remoteAddress = remote_;
    keepAlive_ = false;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(context_.limits.headerBytes));
    parser_->body_limit(context_.limits.bodyBytes);
    // One deadline for the whole request, header and body: a client that
    // trickles a byte now and then still runs out of time.
    stream_.expires_after(context_.limits.requestDeadline);
    http::async_read_header(stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHeader(error); });
}

void HttpSession::onHeader(beast::error_code error)
{
    if (error) {
        readFailed(error);
        return;
    }
    const auto& header = parser_->get();
    request_.method = std::string(header.method_string());
    request_.target = std::string(header.target());
    request_.path = HttpRequest::pathOf(request_.target);
    version_ = header.version();
    if (static_cast<std::size_t>(std::distance(header.begin(), header.end())) > context_.limits.headerFields) {
        refuse(431);
        return;
    }
    for (const auto& field : header) {
        request_.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    if (request_.target.empty() || request_.target.front() != '/' || !RequestFraming::sound(header)) {
        refuse(400);
        return;
    }
    if (!parser_->is_done() && beast::iequals(header[http::field::expect], "100-continue")) {
        continue_.emplace(http::status::continue_, version_);
        http::async_write(stream_, *continue_, [self = shared_from_this()](beast::error_code written, std::size_t) {
            if (written) {
                self->stream_.close();
                return;
            }
            self->readBody();
        });
        return;
    }
    readBody();
}

void HttpSession::readBody()
{
    if (parser_->is_done()) {
        onBody({});
        return;
    }
    http::async_read(stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->onBody(error); });
}

void HttpSession::onBody(beast::error_code error)
{
    if (error) {
        readFailed(error);
        return;
    }
    request_.body = std::move(parser_->get().body());
    keepAlive_ = parser_->get().keep_alive();
    parser_.reset();
    dispatch();
}

void HttpSession::dispatch()
{
    // Answering takes no deadline of the client's.
    stream_.expires_never();
    if (!context_.handler.blocks(request_)) {
        send(answer());
        return;
    }
    auto self = shared_from_this();
    const bool taken = context_.workers.submit([self] {
        // The answer is sent on the connection's strand, whichever thread
        // makes it, and only the first one if a handler gave two.
        auto replied = std::make_shared<std::atomic<bool>>(false);
        const HttpHandler::Reply reply = [self, replied](HttpResponse response) {
            if (replied->exchange(true)) {
                return;
            }
            asio::post(self->stream_.get_executor(),
                [self, response = std::move(response)]() mutable { self->send(std::move(response)); });
        };
        WorkerPool& workers = self->context_.workers;
        try {
            self->context_.handler.answerLater(
                self->request_, reply, [&workers](std::function<void()> job) { workers.resume(std::move(job)); });
        } catch (const std::exception&) {
            reply(self->context_.handler.refusal(self->request_, 500));
        }
    });
    if (!taken) {
        send(context_.handler.refusal(request_, 503));
    }
}

HttpResponse HttpSession::answer()
{
    try {
        return context_.handler.answer(request_);
    } catch (const std::exception&) {
        return context_.handler.refusal(request_, 500);
    }
}

void HttpSession::send(HttpResponse response)
{
    context_.handler.answered(request_, response);
    reply_.emplace();
    reply_->version(version_);
    reply_->result(static_cast<unsigned>(response.status));
    for (auto& [name, value] : response.headers) {
        reply_->insert(name, value);
    }
    replyBytes_ = response.sharedBody ? std::move(response.sharedBody)
                                      : std::make_shared<const std::string>(std::move(response.body));
    const std::optional<std::size_t> length =
        response.bodyLeftOut ? response.leftOutLength : std::optional(replyBytes_->size());
    // HEAD: the length the GET would have had, and no body.
    if (request_.method == "HEAD" || response.bodyLeftOut) {
        replyBytes_.reset();
    } else {
        reply_->body() = ReplyBody::value_type(replyBytes_->data(), replyBytes_->size());
    }
    // 304 and 204 carry no body and no Content-Length: a 304's would have
    // to be the length of the 200 it stands for, which is not known here.
    if (length && response.status != 304 && response.status != 204) {
        reply_->content_length(*length);
    }
    const bool keepAlive = keepAlive_ && !response.close;
    reply_->keep_alive(keepAlive);
    const std::size_t bodyBytes = reply_->body().size();
    if (bodyBytes > ResetAbove) {
        beast::error_code ignored;
        stream_.socket().set_option(asio::socket_base::linger(true, 0), ignored);
    }
    const std::size_t rate = context_.limits.sendRate == 0 ? 1 : context_.limits.sendRate;
    sendBy_ = std::chrono::steady_clock::now() + context_.limits.writeDeadline + std::chrono::seconds(bodyBytes / rate);
    serializer_.emplace(*reply_);
    writeSome(keepAlive);
}

void HttpSession::writeSome(bool keepAlive)
{
    // Each write must take some of the answer within the write deadline,
    // and the whole answer be taken by sendBy_: a client that stops
    // reading is let go as soon as one that never read, while a large
    // file still reaches a slow but steady one.
    stream_.expires_at(std::min(std::chrono::steady_clock::now() + context_.limits.writeDeadline, sendBy_));
    http::async_write_some(
        stream_, *serializer_, [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
            if (!error && !self->serializer_->is_done()) {
                self->writeSome(keepAlive);
                return;
            }
            self->onSent(keepAlive, error);
        });
}

void HttpSession::onSent(bool keepAlive, beast::error_code error)
{
    const bool large = reply_->body().size() > ResetAbove;
    serializer_.reset();
    reply_.reset();
    replyBytes_.reset();
    if (error) {
        stream_.close();
        return;
    }
    if (large) {
        // Taken whole: the connection ends gently again.
        beast::error_code ignored;
        stream_.socket().set_option(asio::socket_base::linger(false, 0), ignored);
    }
    if (!keepAlive) {
        finish();
    } else {
        readHeader();
    }
}

void HttpSession::readFailed(beast::error_code error)
{
    if (error == http::error::header_limit || error == http::error::buffer_overflow) {
        // The bytes of an unfinished header are still in the buffer: when
        // they hold no line's end, it is the target that is too long.
        const auto* begin = static_cast<const char*>(buffer_.data().data());
        const std::string_view received(begin, buffer_.size());
        refuse(received.find("\r\n") == std::string_view::npos ? 414 : 431);
    } else if (error == http::error::body_limit) {
        refuse(413);
    } else if (isParseError(error) && error != http::error::end_of_stream && error != http::error::partial_message) {
        refuse(400);
    } else {
        // The client left, or its deadline passed: nobody to answer.
        stream_.close();
    }
}

void HttpSession::refuse(int status)
{
    HttpResponse response = context_.handler.refusal(request_, status);
    response.close = true;
    send(std::move(response));
}

void HttpSession::finish()
{
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(DrainTime);
    drain();
}

void HttpSession::drain()
{
    stream_.async_read_some(asio::buffer(drained_), [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) {
            self->stream_.close();
            return;
        }
        self->drain();
    });
}

} // namespace velsker::service

/*
 * Drives the HTTP client built on libcurl and checks what goes over the wire and what comes back.
 * Most tests start a scripted loopback server, fill in a request aimed at its port, send it, and
 * then compare both the reply and the raw bytes the server recorded. The table tests that look at
 * replies or sent requests start a new server for each row, so that its list of requests belongs
 * to that row alone. The rest covers the loading of libcurl's functions, time-outs, refused
 * connections, broken replies and requests turned down before they are sent.
 */
#include "ports/curl/CurlHttpClient.h"
#include "ports/curl/CurlLibrary.h"
#include "support/LoopbackServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace velsker {
namespace {

using namespace std::literals;
using test::LoopbackServer;
using Clock = std::chrono::steady_clock;

class CurlHttpClientTest : public ::testing::Test {
protected:
    // The loopback server is never reached through a proxy of the
    // environment.
    static void SetUpTestSuite()
    {
        ::setenv("no_proxy", "*", 1);
        ::setenv("NO_PROXY", "*", 1);
    }

    // Leaves the scheme, the method and the reply limit at the defaults of HttpClientRequest;
    // tests that depend on one of these set it themselves. The total time-out of 5000 ms bounds a
    // send that hangs.
    static HttpClientRequest requestTo(const LoopbackServer& server)
    {
        HttpClientRequest request;
        request.host = "127.0.0.1";
        request.port = server.port();
        request.target = "/r0005.asp";
        request.contentType = "application/x-www-form-urlencoded";
        request.body = "name=Ola&score=1200";
        request.userAgent = "VelskerTest/1.0";
        request.connectTimeoutMilliseconds = 2000;
        request.totalTimeoutMilliseconds = 5000;
        return request;
    }

    // GoogleTest builds a new fixture for each test, so a client is shared only by the rows of one
    // test's table. Those rows therefore also check that one send leaves nothing behind that
    // spoils the next.
    CurlHttpClient client;
};

// A request as the server saw it: its first line, its header lines in
// sorted order, and its body.
struct SeenRequest {
    std::string line;
    std::vector<std::string> headers;
    std::string body;
};

// Cuts at the first blank line, then walks the head line by line. For "GET / HTTP/1.1\r\nHost:
// a\r\n\r\n" headEnd is 23: the first line ends at 14, "Host: a" runs from 16 to 23, and start
// becomes 25, which ends the loop with an empty body.
SeenRequest split(const std::string& raw)
{
    SeenRequest seen;
    const std::size_t headEnd = raw.find("\r\n\r\n");
    // Without a blank line the head is incomplete. The raw text then becomes the first line, so a
    // failed comparison prints what did arrive.
    if (headEnd == std::string::npos) {
        seen.line = raw;
        return seen;
    }
    seen.body = raw.substr(headEnd + 4);
    std::size_t start = 0;
    while (start < headEnd) {
        // This search can't fail: start lies before headEnd, and the blank line found at headEnd
        // itself begins with "\r\n".
        const std::size_t end = raw.find("\r\n", start);
        const std::string line = raw.substr(start, end - start);
        if (start == 0) {
            seen.line = line;
        } else {
            seen.headers.push_back(line);
        }
        start = end + 2;
    }
    // The order of header lines carries no meaning here, so both sides are sorted before they are
    // compared.
    std::sort(seen.headers.begin(), seen.headers.end());
    return seen;
}

// The length is taken from the body, so the client can tell a complete reply from a cut one: "ok"
// goes out with Content-Length: 2.
std::string reply200(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(CurlHttpClientTest, IsAvailable)
{
    EXPECT_TRUE(client.available());
}

TEST_F(CurlHttpClientTest, LoadsEveryFunctionOfLibcurlOnFirstUse)
{
    const CurlLibrary& library = CurlLibrary::instance();
    // Fatal on purpose: if the library did not load, the check of each pointer below would only
    // repeat the same failure.
    ASSERT_TRUE(library.loaded()) << library.error();
    EXPECT_EQ(library.error(), "");
#define VELSKER_CURL_EXPECT_FOUND(name) EXPECT_NE(library.functions().name, nullptr) << "curl_" #name;
    // The list macro applies the check to each name it holds, so a function added to the list is
    // tested without a change here.
    VELSKER_CURL_FUNCTIONS(VELSKER_CURL_EXPECT_FOUND)
#undef VELSKER_CURL_EXPECT_FOUND
}

TEST_F(CurlHttpClientTest, SendsExactlyTheRequestLineHeadersAndBody)
{
    // libcurl adds "Expect: 100-continue" by itself to posts above about one megabyte. This body
    // is beyond that size, so such a header would show up as an extra entry in the comparison.
    const std::string large(1100000, 'x');
    struct Case {
        std::string method, target, contentType, body, line;
        std::vector<std::string> headers; // besides Host and User-Agent
    };
    const Case cases[] = {
        {"POST", "/r0005.asp", "application/x-www-form-urlencoded", "name=Ola&score=1200", "POST /r0005.asp HTTP/1.1",
            {"Content-Length: 19", "Content-Type: application/x-www-form-urlencoded"}},
        // Large enough that curl would otherwise ask to continue first.
        {"POST", "/r0005.asp", "text/plain", large, "POST /r0005.asp HTTP/1.1",
            {"Content-Length: 1100000", "Content-Type: text/plain"}},
        {"POST", "/empty", "text/plain", "", "POST /empty HTTP/1.1", {"Content-Length: 0", "Content-Type: text/plain"}},
        // No type given: none sent, not curl's own.
        {"POST", "/untyped", "", "a=1", "POST /untyped HTTP/1.1", {"Content-Length: 3"}},
        {"GET", "/version.asp?gameid=73&x=%20", "", "", "GET /version.asp?gameid=73&x=%20 HTTP/1.1", {}},
        // The target goes out as it is, dot segments and all.
        {"GET", "/a/../b/./c", "", "", "GET /a/../b/./c HTTP/1.1", {}},
        {"PUT", "/put", "text/plain", "p", "PUT /put HTTP/1.1", {"Content-Length: 1", "Content-Type: text/plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LoopbackServer server(LoopbackServer::Script::reply(reply200("ok")));
        ASSERT_TRUE(server.listening());
        HttpClientRequest request = requestTo(server);
        request.method = c.method;
        request.target = c.target;
        request.contentType = c.contentType;
        request.body = c.body;
        const HttpReply reply = client.send(request);
        ASSERT_TRUE(reply.completed) << reply.errorText;
        const std::vector<std::string> requests = server.requests();
        // Exactly one request: a retry or a second round trip would fail here.
        ASSERT_EQ(requests.size(), 1u);
        const SeenRequest seen = split(requests.front());
        EXPECT_EQ(seen.line, c.line);
        std::vector<std::string> headers = c.headers;
        // The port belongs in Host because it is not HTTP's default 80, and it is known only once
        // the server listens, so the line can't stand in the table.
        headers.push_back("Host: 127.0.0.1:" + std::to_string(server.port()));
        headers.push_back("User-Agent: VelskerTest/1.0");
        std::sort(headers.begin(), headers.end());
        EXPECT_EQ(seen.headers, headers);
        EXPECT_EQ(seen.body, c.body);
    }
}

TEST_F(CurlHttpClientTest, ReturnsTheStatusAndTheWholeBody)
{
    const std::string long16383 = LoopbackServer::sizedBody(16383);
    struct Case {
        std::string reply;
        std::int32_t status;
        std::string body;
    };
    const Case cases[] = {
        {reply200("0 Registered"), 200, "0 Registered"},
        {reply200(""), 200, ""},
        {reply200(long16383), 200, long16383},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\nmissing", 404, "missing"},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 1\r\n\r\nx", 500, "x"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", 200, "abcde"},
        // A redirect is a reply like any other; it is not followed.
        {"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 5\r\n\r\nmoved", 302, "moved"},
    };
    for (const Case& c : cases) {
        // One row carries a body of 16383 bytes; 40 characters are enough to tell the rows apart
        // in a failure message.
        SCOPED_TRACE(c.reply.substr(0, 40));
        LoopbackServer server(LoopbackServer::Script::reply(c.reply));
        ASSERT_TRUE(server.listening());
        const HttpReply reply = client.send(requestTo(server));
        ASSERT_TRUE(reply.completed) << reply.errorText;
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
        // An HTTP error status is still a finished exchange: 404 and 500 arrive in status, while
        // errorCode stays 0 because the transfer itself worked.
        EXPECT_EQ(reply.errorCode, 0);
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST_F(CurlHttpClientTest, ReadsABodyWithoutLengthToTheClose)
{
    const std::string body = LoopbackServer::sizedBody(5000);
    // Neither reply states a length, so only the end of the connection marks the end of the body.
    // HTTP/1.1 announces that with a header; in HTTP/1.0 it is the default.
    const std::string replies[] = {
        "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body,
        "HTTP/1.0 200 OK\r\n\r\n" + body,
    };
    for (const std::string& raw : replies) {
        SCOPED_TRACE(raw.substr(0, 20));
        LoopbackServer server(LoopbackServer::Script::reply(raw));
        ASSERT_TRUE(server.listening());
        const HttpReply reply = client.send(requestTo(server));
        ASSERT_TRUE(reply.completed) << reply.errorText;
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, body);
    }
}

TEST_F(CurlHttpClientTest, KeepsAtMostTheLimitOfTheBody)
{
    struct Case {
        std::size_t sent, limit, kept;
    };
    // The rows around 16383 catch an error of one byte on either side. With a limit of 0 the body
    // is dropped, but the status must still arrive.
    const Case cases[] = {
        {20000, 16383, 16383},
        {16384, 16383, 16383},
        {16383, 16383, 16383},
        {16382, 16383, 16382},
        {100, 10, 10},
        {5, 0, 0},
        {0, 16383, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sent) + " bytes, limit " + std::to_string(c.limit));
        LoopbackServer server(LoopbackServer::Script::replyOfSize(c.sent));
        ASSERT_TRUE(server.listening());
        HttpClientRequest request = requestTo(server);
        request.maxReplyBytes = c.limit;
        const HttpReply reply = client.send(request);
        // Going over the limit is not a failure: the reply counts as completed, and the surplus is
        // simply missing from the body.
        ASSERT_TRUE(reply.completed) << reply.errorText;
        EXPECT_EQ(reply.status, 200);
        // Relies on sizedBody giving the same leading bytes for each size: for 100 bytes sent with
        // limit 10, sizedBody(10) has to equal the first 10 of them.
        EXPECT_EQ(reply.body, LoopbackServer::sizedBody(c.kept));
    }
}

TEST_F(CurlHttpClientTest, ASilentServerEndsInTheTotalTimeOut)
{
    LoopbackServer server(LoopbackServer::Script::hold());
    ASSERT_TRUE(server.listening());
    HttpClientRequest request = requestTo(server);
    request.totalTimeoutMilliseconds = 300;
    const Clock::time_point start = Clock::now();
    const HttpReply reply = client.send(request);
    const auto elapsed = Clock::now() - start;
    EXPECT_FALSE(reply.completed);
    EXPECT_EQ(reply.errorCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_FALSE(reply.errorText.empty());
    EXPECT_EQ(reply.status, 0);
    // The lower bound leaves 10 ms for timer rounding. The upper one lies well below the 5000 ms
    // set by requestTo, so a client that ignored the shorter time-out would fail.
    EXPECT_GE(elapsed, 290ms);
    EXPECT_LT(elapsed, 2000ms);
    // The request did reach the server, so the time ran out while waiting for the reply and not
    // while connecting.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CurlHttpClientTest, ARefusedConnectionFailsAtOnce)
{
    HttpClientRequest request;
    request.host = "127.0.0.1";
    request.port = LoopbackServer::closedPort();
    ASSERT_NE(request.port, 0);
    request.target = "/r0005.asp";
    const Clock::time_point start = Clock::now();
    const HttpReply reply = client.send(request);
    // No time-out is set on this request; it has to end quickly because the refusal itself is
    // reported.
    EXPECT_LT(Clock::now() - start, 1000ms);
    EXPECT_FALSE(reply.completed);
    EXPECT_EQ(reply.errorCode, CURLE_COULDNT_CONNECT);
    EXPECT_FALSE(reply.errorText.empty());
}

TEST_F(CurlHttpClientTest, AConnectionClosedUnansweredIsAnError)
{
    LoopbackServer server(LoopbackServer::Script::closeAtOnce());
    ASSERT_TRUE(server.listening());
    const HttpReply reply = client.send(requestTo(server));
    EXPECT_FALSE(reply.completed);
    // The exact code is left open, because curl reports an orderly close without data and a reset
    // connection differently.
    EXPECT_NE(reply.errorCode, 0);
    EXPECT_FALSE(reply.errorText.empty());
}

TEST_F(CurlHttpClientTest, GarbageIsNeverASuccess)
{
    // The s suffix on the binary entry keeps its leading zero byte; as a plain literal it would
    // end there and give an empty string. Other entries break one rule each, such as a length of
    // 10 with 5 bytes sent, or "zz" as a chunk size.
    const std::string garbage[] = {
        "garbage",
        "\x00\x01\x02\xff\xfe\r\n\r\n\x7f"s,
        "200 OK\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 abc\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nno header line\r\n\r\nok",
    };
    for (const std::string& bytes : garbage) {
        SCOPED_TRACE(bytes);
        LoopbackServer server(LoopbackServer::Script::garbage(bytes));
        ASSERT_TRUE(server.listening());
        const HttpReply reply = client.send(requestTo(server));
        // Only a completed reply with status 200 is ruled out. A client may fail, or finish with
        // some other status, depending on how far the bytes can be read as HTTP.
        EXPECT_FALSE(reply.completed && reply.status == 200) << reply.body;
        if (!reply.completed) {
            EXPECT_NE(reply.errorCode, 0);
            EXPECT_FALSE(reply.errorText.empty());
        }
    }
}

TEST_F(CurlHttpClientTest, RefusesARequestThatIsNotOneWebRequest)
{
    struct Case {
        std::string scheme, host, target, method, contentType, userAgent;
        // The expected code names the kind of fault: an unsupported scheme, a host or target that
        // doesn't fit into the URL, or a method or header value that can't be sent as it stands.
        CURLcode code;
    };
    const Case cases[] = {
        {"ftp", "127.0.0.1", "/", "POST", "", "", CURLE_UNSUPPORTED_PROTOCOL},
        {"file", "127.0.0.1", "/", "POST", "", "", CURLE_UNSUPPORTED_PROTOCOL},
        {"http", "", "/", "POST", "", "", CURLE_URL_MALFORMAT},
        {"http", "127.0.0.1/x", "/", "POST", "", "", CURLE_URL_MALFORMAT},
        {"http", "user@127.0.0.1", "/", "POST", "", "", CURLE_URL_MALFORMAT},
        {"http", "127.0.0.1", "r0005.asp", "POST", "", "", CURLE_URL_MALFORMAT},
        {"http", "127.0.0.1", "/a b", "POST", "", "", CURLE_URL_MALFORMAT},
        {"http", "127.0.0.1", "/a#b", "POST", "", "", CURLE_URL_MALFORMAT},
        {"http", "127.0.0.1", "/a\r\nX: 1", "POST", "", "", CURLE_URL_MALFORMAT},
        {"http", "127.0.0.1", "/", "PO ST", "", "", CURLE_BAD_FUNCTION_ARGUMENT},
        {"http", "127.0.0.1", "/", "", "", "", CURLE_BAD_FUNCTION_ARGUMENT},
        {"http", "127.0.0.1", "/", "POST", "text/plain\r\nX-Extra: 1", "", CURLE_BAD_FUNCTION_ARGUMENT},
        {"http", "127.0.0.1", "/", "POST", "", "agent\nX-Extra: 1", CURLE_BAD_FUNCTION_ARGUMENT},
    };
    // One server serves the whole table and its port stays in each request, so any row that got
    // through would be recorded by it.
    LoopbackServer server(LoopbackServer::Script::reply(reply200("ok")));
    ASSERT_TRUE(server.listening());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme + "://" + c.host + c.target + " " + c.method);
        HttpClientRequest request = requestTo(server);
        request.scheme = c.scheme;
        request.host = c.host;
        request.target = c.target;
        request.method = c.method;
        request.contentType = c.contentType;
        request.userAgent = c.userAgent;
        const HttpReply reply = client.send(request);
        EXPECT_FALSE(reply.completed);
        EXPECT_EQ(reply.errorCode, c.code);
        EXPECT_FALSE(reply.errorText.empty());
    }
    // Checked after the loop: refusing means that nothing was sent, not just that an error came
    // back.
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace velsker

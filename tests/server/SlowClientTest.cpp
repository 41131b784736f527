// The score service against clients that hold connections: header blocks
// that never end, idle and trickling connections, more connections than it
// takes, and the plain HTTP a browser speaks (HEAD, Expect: 100-continue,
// pipelined requests), all read by its own event-driven server.

#include "LoopbackConnection.h"
#include "ServiceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace velsker::service {
namespace {

using Clock = std::chrono::steady_clock;

std::string statusLine(const std::string& reply)
{
    return reply.substr(0, reply.find("\r\n"));
}

class SlowClientTest : public ServiceTest {
protected:
    void adjust(ServiceSettings& settings) override
    {
        settings.requestDeadlineSeconds = 1;
        settings.maxConnections = 300;
        // Every connection here comes from 127.0.0.1: the bound per address
        // is off, so that the bound on all connections is what is met.
        settings.maxConnectionsPerAddress = 0;
    }

    // Sends header lines without end until the service answers; what it
    // answered, and the bytes sent by then.
    std::pair<std::string, std::size_t> flood(const std::string& line)
    {
        LoopbackConnection connection(service->port());
        std::size_t sent = 0;
        connection.send("GET /ping HTTP/1.1\r\nHost: x\r\n");
        std::string lines;
        while (lines.size() < 4096) {
            lines += line;
        }
        while (sent < (64u << 20) && !connection.readable(std::chrono::milliseconds(0)) && connection.send(lines)) {
            sent += lines.size();
        }
        return {statusLine(connection.read()), sent};
    }
};

TEST_F(SlowClientTest, AHeaderBlockIsBoundedInBytesAndFields)
{
    // Header lines without end: refused once the block passes its bytes.
    const auto [status, sent] = flood("X-Flood: " + std::string(50, 'a') + "\r\n");
    EXPECT_EQ(status, "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_LT(sent, 8u << 20);
    // Many small fields, under the bytes: refused past 100 of them.
    for (const int fields : {100, 101}) {
        std::string request = "GET /ping HTTP/1.1\r\n";
        for (int i = 2; i < fields; ++i) {
            request += "X-" + std::to_string(i) + ": 1\r\n";
        }
        request += "Host: x\r\nConnection: close\r\n\r\n";
        LoopbackConnection connection(service->port());
        connection.send(request);
        EXPECT_EQ(statusLine(connection.read()),
            fields == 100 ? "HTTP/1.1 200 OK" : "HTTP/1.1 431 Request Header Fields Too Large")
            << fields;
    }
    // A target that passes the bytes alone is too long rather.
    LoopbackConnection connection(service->port());
    connection.send("GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(statusLine(connection.read()), "HTTP/1.1 414 URI Too Long");
    EXPECT_EQ(get("/ping").first, 200);
}

TEST_F(SlowClientTest, AWholeRequestHasOneDeadlineHoweverTheClientTrickles)
{
    // Idle, trickling a header, trickling a body: each is closed once the
    // deadline (a second here) has passed, though it never stops sending.
    const std::string body = "f1=" + std::string(200, '0');
    const std::string header = "POST /r0005.asp HTTP/1.1\r\nHost: x\r\nContent-Type: " +
        std::string("application/x-www-form-urlencoded\r\nContent-Length: ") + std::to_string(body.size()) + "\r\n\r\n";
    for (const std::string& start : {std::string(), std::string("GET /pi"), header}) {
        LoopbackConnection connection(service->port());
        ASSERT_TRUE(connection.send(start));
        const Clock::time_point begin = Clock::now();
        while (!connection.readable(std::chrono::milliseconds(150)) && Clock::now() - begin < std::chrono::seconds(5)) {
            if (!start.empty()) {
                connection.send("a");
            }
        }
        const double waited = std::chrono::duration<double>(Clock::now() - begin).count();
        EXPECT_EQ(connection.read(), "") << start;
        EXPECT_TRUE(connection.closed()) << start;
        EXPECT_GT(waited, 0.8) << start;
        EXPECT_LT(waited, 3.0) << start;
    }
}

TEST_F(SlowClientTest, IdleAndTricklingConnectionsLeaveTheOthersAnswering)
{
    ASSERT_EQ(signUp("quick@bar.example", "pw1"), 200);
    const std::string body = genuineBody("quick@bar.example", "pw1", 900);
    std::vector<std::unique_ptr<LoopbackConnection>> held;
    for (int i = 0; i < 216; ++i) {
        held.push_back(std::make_unique<LoopbackConnection>(service->port()));
        ASSERT_TRUE(held.back()->connected());
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        for (int round = 0; trickling; ++round) {
            for (int i = 200; i < 216; ++i) {
                held[static_cast<std::size_t>(i)]->send(round == 0 ? "GET /ping HTTP/1.1\r\nX: " : "a");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::vector<double> pings;
    std::vector<double> reports;
    for (int i = 0; i < 40; ++i) {
        const Clock::time_point begin = Clock::now();
        EXPECT_EQ(get("/ping").first, 200);
        pings.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        const Clock::time_point sent = Clock::now();
        EXPECT_EQ(post("/r0005.asp", body, "application/x-www-form-urlencoded").second.substr(0, 1), "0");
        reports.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    trickling = false;
    trickle.join();
    // The figure to keep is 100 ms at the 99th percentile (the hostile-load
    // benchmark measures it); the sanitizer build on a busy machine is
    // given more.
    EXPECT_LT(*std::max_element(pings.begin(), pings.end()), 500.0);
    EXPECT_LT(*std::max_element(reports.begin(), reports.end()), 500.0);
}

TEST_F(SlowClientTest, ConnectionsPastTheLimitAreClosedAsTheyCome)
{
    std::vector<std::unique_ptr<LoopbackConnection>> held;
    for (int i = 0; i < 300; ++i) {
        held.push_back(std::make_unique<LoopbackConnection>(service->port()));
    }
    // Let the service take them all before the one too many.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    LoopbackConnection extra(service->port());
    extra.send("GET /ping HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(extra.read(), "");
    EXPECT_TRUE(extra.closed());
    held.clear();
    // The places come free as the service reads the connections' ends,
    // which on a busy machine can take a while.
    int status = 0;
    for (int i = 0; i < 100 && (status = get("/ping").first) != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(status, 200);
}

TEST_F(SlowClientTest, TheServerSpeaksPlainHttp)
{
    // HEAD: the GET's length, no body.
    {
        LoopbackConnection connection(service->port());
        connection.send("HEAD /about.asp HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const std::string reply = connection.read();
        const std::size_t end = reply.find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(reply.size(), end + 4);
        EXPECT_NE(reply.find("Content-Length: " + std::to_string(get("/about.asp").second.size())), std::string::npos);
    }
    // Expect: 100-continue gets its interim answer before the body.
    {
        LoopbackConnection connection(service->port());
        connection.send("POST /r0005.asp HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: 5\r\nExpect: 100-continue\r\n\r\n");
        EXPECT_EQ(connection.read(std::chrono::milliseconds(500)), "HTTP/1.1 100 Continue\r\n\r\n");
        connection.send("f1=00");
        const std::string reply = connection.read(std::chrono::milliseconds(500));
        EXPECT_EQ(statusLine(reply), "HTTP/1.1 200 OK");
        EXPECT_NE(reply.find("\r\n\r\n4\r\n80\r\n"), std::string::npos) << reply;
    }
    // Two requests in one send: two answers, in order, on one connection.
    {
        LoopbackConnection connection(service->port());
        connection.send(
            "GET /ping HTTP/1.1\r\nHost: x\r\n\r\nGET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const std::string reply = connection.read();
        const std::size_t second = reply.find("HTTP/1.1 404");
        EXPECT_EQ(statusLine(reply), "HTTP/1.1 200 OK");
        EXPECT_NE(second, std::string::npos);
        EXPECT_TRUE(connection.closed());
    }
    // Garbage is answered 400 and closed.
    LoopbackConnection connection(service->port());
    connection.send("NOT HTTP AT ALL\r\n\r\n");
    EXPECT_EQ(statusLine(connection.read()), "HTTP/1.1 400 Bad Request");
    EXPECT_TRUE(connection.closed());
}

} // namespace
} // namespace velsker::service

// The score report sent by the real HTTP client to a server on loopback:
// the bytes on the wire, a good reply, and a server that never answers.

#include "online/MachineIdentity.h"
#include "online/ScoreReport.h"
#include "online/ScoreReporter.h"
#include "ports/curl/CurlHttpClient.h"
#include "ports/headless/DirectorySettingsStore.h"
#include "ports/posix/PosixSystemInfo.h"
#include "support/LoopbackServer.h"
#include "support/SteppingCalendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace velsker {
namespace {

using test::SteppingCalendar;

class ReportOverTheWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("no_proxy", "*", 1);
        // A folder of each test's own: CTest runs the tests side by side.
        folder =
            std::filesystem::path(::testing::TempDir()) / ("velsker-wire-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        store.emplace(folder);
        report.loginName = "ann@bar.example";
        report.password = "pw1";
        report.score = 1234;
        report.gameId = 73;
        report.newVersionId = 1;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    ScoreReporter reporterFor(std::uint16_t port, std::uint32_t totalTimeout = 20000)
    {
        ScoreReporter::Options options;
        options.server = ScoreServer{"http", "127.0.0.1", port, 2000, totalTimeout};
        return ScoreReporter(http, *store, machine, calendar, options);
    }

    std::filesystem::path folder;
    std::optional<DirectorySettingsStore> store;
    CurlHttpClient http;
    PosixSystemInfo system;
    MachineIdentity machine{system};
    SteppingCalendar calendar;
    ScoreReport report;
};

TEST_F(ReportOverTheWire, TheFormGoesOutAsTheServerReadsIt)
{
    test::LoopbackServer server(test::LoopbackServer::Script::reply(
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n0\r\n80"));
    ASSERT_TRUE(server.listening());
    ScoreReporter reporter = reporterFor(server.port());
    EXPECT_EQ(reporter.registerScore(report), ScoreReporter::Sent);
    EXPECT_EQ(report.resultCode, 0);
    EXPECT_EQ(report.newVersionId, 80);

    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    EXPECT_EQ(request.rfind("POST /r0005.asp HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nUser-Agent: RuzaRiva\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    EXPECT_EQ(body.rfind("f1=", 0), 0u);
    EXPECT_NE(body.find("&f2=73&"), std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 12), "&fg=&fh=&fi=");
    EXPECT_NE(request.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
}

TEST_F(ReportOverTheWire, ADeadServerFailsWithinTheTimeOut)
{
    test::LoopbackServer server(test::LoopbackServer::Script::hold());
    ASSERT_TRUE(server.listening());
    ScoreReporter reporter = reporterFor(server.port(), 300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(reporter.registerScore(report), ScoreReporter::NotRegistered);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_NE(report.resultCode, 0);
    EXPECT_NE(report.resultCode, 1);

    ScoreReporter refused = reporterFor(test::LoopbackServer::closedPort());
    EXPECT_EQ(refused.registerScore(report), ScoreReporter::NotRegistered);
}

} // namespace
} // namespace velsker

// The service on the PostgreSQL storage, end to end on loopback: a member
// signs up, two instances on one database take that member's reports, and
// the high scores show them. Run through tests/server/postgres.sh, which
// sets VELSKER_POSTGRES_URL.

#include "PasswordHasher.h"
#include "PostgresConnection.h"
#include "PostgresStorage.h"
#include "ScoreService.h"

#include "online/ScoreProtocol.h"
#include "online/ScoreReport.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace velsker::service {
namespace {

std::string databaseUrl()
{
    const char* url = std::getenv("VELSKER_POSTGRES_URL");
    return url ? url : "";
}

// One service instance on its own storage and a free port.
struct Instance {
    Instance()
        : storage(databaseUrl())
    {
        ServiceSettings settings;
        settings.port = 0;
        service = std::make_unique<ScoreService>(storage, settings);
    }
    ~Instance()
    {
        if (thread.joinable()) {
            service->stop();
            thread.join();
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool start()
    {
        if (!storage.openSchema() || !service->bind())
            return false;
        thread = std::thread([this] { service->run(); });
        for (int i = 0; i < 200 && !service->running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return service->running();
    }

    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", service->port());
        c.set_read_timeout(10, 0);
        return c;
    }

    PostgresStorage storage;
    std::unique_ptr<ScoreService> service;
    std::thread thread;
};

std::string genuineBody(const std::string& login, const std::string& password, std::int32_t score)
{
    ScoreReport report;
    report.loginName = login;
    report.password = password;
    report.score = score;
    report.bestScoreValue = score;
    const ReportForm form = ScoreProtocol::formFor(report, 73,
        ScoreProtocol::MachineFacts{1998, "CPU INTEL PENTIUM Ver 6.1 Build 0", 891568578, 3, "04030201-0605"},
        ScoreProtocol::DefaultFieldKey);
    return ScoreProtocol::buildBody(form, ScoreProtocol::DefaultFieldKey);
}

std::string postReport(const Instance& instance, const std::string& body)
{
    const httplib::Result result =
        instance.client().Post(std::string(ScoreProtocol::Target), body, "application/x-www-form-urlencoded");
    return result && result->status == 200 ? result->body : std::string();
}

TEST(PostgresService, TwoInstancesOnOneDatabaseTakeAMembersReports)
{
    ASSERT_TRUE(PasswordHasher::initialise());
    {
        std::string error;
        const auto connection = PostgresConnection::open(databaseUrl(), error);
        ASSERT_TRUE(connection) << error << " (run the test through tests/server/postgres.sh)";
        ASSERT_TRUE(connection->execute("DROP TABLE IF EXISTS members, reports, outbox"));
    }
    Instance first;
    Instance second;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());

    const httplib::Result signedUp =
        first.client().Post("/signup.asp", httplib::Params{{"login", "ann@bar.example"}, {"password", "pw1"}});
    ASSERT_TRUE(signedUp);
    EXPECT_EQ(signedUp->status, 200);
    const httplib::Result again =
        second.client().Post("/signup.asp", httplib::Params{{"login", "ann@bar.example"}, {"password", "pw2"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(first.storage.findMember("ann@bar.example")->passwordHash,
        second.storage.findMember("ann@bar.example")->passwordHash);

    EXPECT_EQ(postReport(first, genuineBody("ann@bar.example", "pw1", 500)).substr(0, 1), "0");
    EXPECT_EQ(postReport(second, genuineBody("ann@bar.example", "pw1", 700)).substr(0, 1), "0");
    EXPECT_EQ(postReport(second, genuineBody("ann@bar.example", "pw2", 900)).substr(0, 1), "3");
    EXPECT_EQ(postReport(first, genuineBody("bob@bar.example", "pw1", 900)).substr(0, 1), "2");

    const httplib::Result page = first.client().Get("/highscores.asp?gameid=73");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("<td>ann@bar.example</td><td>700</td>"), std::string::npos) << page->body;
    EXPECT_EQ(second.storage.memberReports("ann@bar.example", "73", 10).size(), 3u);
}

} // namespace
} // namespace velsker::service

#pragma once
// A score service instance on the PostgreSQL database that
// tests/server/postgres.sh started (VELSKER_POSTGRES_URL), with its own
// storage, connections and limit store, on a free loopback port; several
// of them in one test share the database as instances on several machines
// would. And what the tests around them need: a genuine report's body, a
// database without the service's tables, the cluster stopped and started
// (VELSKER_POSTGRES_CTL).

#include "AddressLimitsOff.h"
#include "PasswordHasher.h"
#include "PostgresConnection.h"
#include "PostgresLimitStore.h"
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

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velsker::service::test {

inline std::string databaseUrl()
{
    const char* url = std::getenv("VELSKER_POSTGRES_URL");
    return url ? url : "";
}

// Settings with no per-address limit and no repeat filter: the tests that
// send the same report again and again from one address.
inline ServiceSettings unlimitedSettings()
{
    ServiceSettings settings;
    turnOffAddressLimits(settings);
    settings.duplicateWindowSeconds = 0;
    // Every client here speaks from 127.0.0.1, on a fresh connection for
    // each request, and the service gives a closed connection's place back
    // only once it has seen it close: no bound per address.
    settings.maxConnectionsPerAddress = 0;
    return settings;
}

struct PostgresInstance {
    explicit PostgresInstance(ServiceSettings settings = unlimitedSettings(),
        std::size_t connections = PostgresStorage::DefaultConnections, const std::string& url = databaseUrl())
        : storage(url, connections)
        , limits(storage.pool())
    {
        settings.port = 0;
        service = std::make_unique<ScoreService>(storage, limits, settings);
    }
    ~PostgresInstance()
    {
        if (thread.joinable()) {
            service->stop();
            thread.join();
        }
    }
    PostgresInstance(const PostgresInstance&) = delete;
    PostgresInstance& operator=(const PostgresInstance&) = delete;

    bool start()
    {
        if (!storage.openSchema() || !limits.open() || !service->bind())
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
    PostgresLimitStore limits;
    std::unique_ptr<ScoreService> service;
    std::thread thread;
};

inline std::string genuineBody(const std::string& login, const std::string& password, std::int32_t score)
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

// The reply's text; empty when the answer was not a 200.
inline std::string postReport(const PostgresInstance& instance, const std::string& body)
{
    const httplib::Result result =
        instance.client().Post(std::string(ScoreProtocol::Target), body, "application/x-www-form-urlencoded");
    return result && result->status == 200 ? result->body : std::string();
}

// A connection to the test database, for what the service does not do.
inline std::unique_ptr<PostgresConnection> sideConnection()
{
    std::string error;
    auto connection = PostgresConnection::open(databaseUrl(), error);
    EXPECT_TRUE(connection) << "no connection to '" << databaseUrl() << "': " << error
                            << " (run the test through tests/server/postgres.sh)";
    return connection;
}

// The hasher ready and the database without the service's tables.
inline void startAfresh()
{
    ASSERT_TRUE(PasswordHasher::initialise());
    const auto connection = sideConnection();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(connection->execute(
        "DROP TABLE IF EXISTS members, reports, outbox, limit_windows, recent_reports, service_keys"));
}

// The cluster stopped, started or restarted; true when that went well.
inline bool control(const char* action)
{
    const char* ctl = std::getenv("VELSKER_POSTGRES_CTL");
    if (ctl == nullptr)
        return false;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    char* arguments[] = {const_cast<char*>(ctl), const_cast<char*>(action), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, ctl, &quiet, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace velsker::service::test

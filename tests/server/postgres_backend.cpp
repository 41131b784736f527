// The storage's tests on PostgreSQL, and what only the PostgreSQL storage
// promises: bytes kept as they came, several instances on one database, a
// broken connection replaced, failures as results. Run through
// tests/server/postgres.sh, which sets VELSKER_POSTGRES_URL.

#include "StorageTest.h"

#include "PostgresInstance.h"

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace velsker::service::test {
namespace {

// Storage on an empty database: the tables of the test before are dropped.
std::unique_ptr<Storage> freshStorage()
{
    const auto connection = sideConnection();
    // IF EXISTS lets this pass on a database that has no tables yet. The storage returned has no
    // tables either until openSchema runs, and a failed drop gives null, which the callers assert
    // on before they use it.
    if (!connection || !connection->execute("DROP TABLE IF EXISTS members, reports, outbox")) {
        return nullptr;
    }
    return std::make_unique<PostgresStorage>(databaseUrl());
}

// The folder is ignored, since the data lives in the database. The last lambda names the instance,
// so a test is listed as Postgres/StorageTest.X/Postgres rather than with an index.
INSTANTIATE_TEST_SUITE_P(Postgres, StorageTest,
    ::testing::Values(StorageBackend{
        "Postgres", [](const std::filesystem::path&) -> std::unique_ptr<Storage> { return freshStorage(); }}),
    [](const ::testing::TestParamInfo<StorageBackend>& backend) { return backend.param.name; });

TEST(PostgresStorage, KeepsBytesThatAreNotUtf8AsTheyCame)
{
    const auto storage = freshStorage();
    ASSERT_TRUE(storage && storage->openSchema());
    // The 17 counts bytes: 3 for ann, 1 each for FF and 01, 12 for @bar.example. FF occurs in no
    // UTF-8 text, so a conversion on the way in or out would change or refuse the login.
    const std::string login("ann\xFF\x01@bar.example", 17);
    ASSERT_EQ(storage->createMember(login, "hash"), Storage::CreateResult::Created);
    const auto member = storage->findMember(login);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->login, login);
    ReportRow row = reportRow(login, 10, "2024-05-01T00:00:00Z");
    row.system = "CPU \x80\xFE";
    ASSERT_TRUE(storage->storeReport(row));
    const std::vector<ReportRow> rows = found(storage->memberReports(login, "73", 10));
    // Fatal, because rows[0] below must exist.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].system, row.system);
    const std::vector<HighScore> scores = found(storage->highScores("73", 10));
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].login, login);
}

TEST(PostgresStorage, InstancesOnOneDatabaseShareTheSchemaAndTheLogins)
{
    // This storage is destroyed at once; it is wanted only for dropping the tables, so that both
    // instances below start without a schema.
    ASSERT_TRUE(freshStorage());
    PostgresStorage first(databaseUrl());
    PostgresStorage second(databaseUrl());
    std::atomic<int> opened = 0;
    {
        // Both instances create the schema at the same moment, and each must succeed although the
        // other may have made the tables first.
        std::thread other([&] { opened += second.openSchema() ? 1 : 0; });
        opened += first.openSchema() ? 1 : 0;
        other.join();
    }
    ASSERT_EQ(opened, 2);

    std::atomic<int> created = 0;
    std::atomic<int> existed = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            Storage& storage = i % 2 == 0 ? static_cast<Storage&>(first) : second;
            // Eight threads race for one login, four on each instance, so the single Created must
            // hold across connections and not just within one object.
            const Storage::CreateResult result = storage.createMember("ann@bar.example", "hash" + std::to_string(i));
            (result == Storage::CreateResult::Created ? created : existed) += 1;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(existed, 7);
    EXPECT_TRUE(second.findMember("ann@bar.example"));
}

TEST(PostgresStorage, ReplacesAConnectionTheServerEnded)
{
    const auto storage = freshStorage();
    ASSERT_TRUE(storage && storage->openSchema());
    ASSERT_EQ(storage->createMember("ann@bar.example", "hash"), Storage::CreateResult::Created);
    const auto side = sideConnection();
    ASSERT_TRUE(side);
    // The side connection leaves itself out by its own pid, otherwise it would end before it could
    // report success. Connections to other databases are left alone.
    ASSERT_TRUE(side->execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                              "WHERE pid <> pg_backend_pid() AND datname = current_database()"));
    // The ended connection is found broken, made anew and the read sent
    // again: the very first call after it works.
    EXPECT_TRUE(storage->findMember("ann@bar.example"));
    EXPECT_TRUE(storage->findMember("ann@bar.example"));
}

TEST(PostgresStorage, AnUnreachableDatabaseGivesFailures)
{
    // Nothing is expected to listen on port 1, and the timeout bounds the wait for a connection.
    // Constructing the storage does not report the failure; the calls below do.
    PostgresStorage storage("host=127.0.0.1 port=1 dbname=none connect_timeout=2");
    EXPECT_FALSE(storage.openSchema());
    EXPECT_FALSE(storage.lastError().empty());
    EXPECT_EQ(storage.createMember("ann@bar.example", "hash"), Storage::CreateResult::Failed);
    EXPECT_FALSE(storage.storeReport(reportRow("ann@bar.example", 1, "2024-05-01T00:00:00Z")));
    EXPECT_TRUE(storage.findMember("ann@bar.example").failed()) << "not the same as no such member";
    EXPECT_TRUE(storage.highScores("73", 10).failed()) << "not the same as an empty list";
    EXPECT_TRUE(storage.memberReports("ann@bar.example", "73", 10).failed());
    EXPECT_FALSE(storage.addOutboxMessage({"getpass", "", "ann@bar.example", "", "73", "2024-05-01T00:00:00Z"}));
    EXPECT_TRUE(storage.outbox(10).failed());
}

} // namespace
} // namespace velsker::service::test

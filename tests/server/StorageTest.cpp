// The storage contract: members, reports, the high-score list and the
// outbox, for each backend.

#include "StorageTest.h"

#include "SqliteStorage.h"
#include "online/ScoreProtocol.h"

#include <unistd.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace velsker::service::test {

// Checks the storage contract through the Storage interface alone, so that each backend listed at
// the end of the file goes through the same tests. SetUp gives every test an empty folder and a
// storage opened in it, which is why the tests can expect exact counts; TearDown removes both. The
// tests store rows, many of them built by reportRow and then altered in the fields that matter,
// and compare what the queries give back.
void StorageTest::SetUp()
{
    // Each test its own folder: ctest runs them side by side.
    static int count = 0;
    // The process id separates tests run in different processes, the counter those run in one. The
    // first test of process 4711 gets velsker-storage-Sqlite-4711-1.
    folder = std::filesystem::path(::testing::TempDir()) /
        ("velsker-storage-" + GetParam().name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    storage = GetParam().make(folder);
    ASSERT_TRUE(storage);
    ASSERT_TRUE(storage->openSchema());
    ASSERT_TRUE(storage->openSchema()) << "opening the schema twice must work";
}

void StorageTest::TearDown()
{
    // The storage goes first, so that it is closed before the folder with its database is deleted.
    storage.reset();
    std::filesystem::remove_all(folder);
}

// Builds a verified report for game 73 with the score both as text and as a number. Fields not set
// here keep the defaults of ReportRow.
ReportRow reportRow(const std::string& login, std::int64_t score, const std::string& receivedAt)
{
    ReportRow row;
    row.login = login;
    row.gameId = "73";
    row.score = std::to_string(score);
    row.scoreValue = score;
    row.verified = true;
    row.receivedAt = receivedAt;
    return row;
}

namespace {

TEST_P(StorageTest, MembersAreCreatedOnceAndFound)
{
    EXPECT_EQ(storage->createMember("ann@bar.example", "hash-a"), Storage::CreateResult::Created);
    EXPECT_EQ(storage->createMember("ann@bar.example", "hash-b"), Storage::CreateResult::Exists);
    // Logins are compared exactly when a member is created: Ann is a new member beside ann, while
    // the second ann is refused and must leave hash-a in place.
    EXPECT_EQ(storage->createMember("Ann@bar.example", "hash-c"), Storage::CreateResult::Created);
    const auto ann = storage->findMember("ann@bar.example");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->login, "ann@bar.example");
    EXPECT_EQ(ann->passwordHash, "hash-a");
    EXPECT_EQ(storage->findMember("bob@bar.example").lookup, Lookup::Absent);
    // Pasted into the SQL text, this login would make the condition true for every row and find
    // ann. It has to be treated as a plain value.
    EXPECT_EQ(storage->findMember("ann@bar.example' OR '1'='1").lookup, Lookup::Absent);
}

TEST_P(StorageTest, AReportComesBackAsItWasStored)
{
    ReportRow row = reportRow("ann@bar.example", -5, "2024-05-01T12:00:00Z");
    // The text differs from the number -5 on purpose, to show that the two are stored separately
    // and neither is derived from the other.
    row.score = "X-5";
    row.marked = true;
    row.verified = false;
    row.resultCode = 6;
    row.system = "CPU INTEL PENTIUM Ver 6.1 Build 0 '; DROP TABLE reports; --";
    row.machineId = "04030201-0605-4807-8A0B-0C0D0E0F1011";
    // The two escaped bytes are one UTF-8 letter, which must come back unchanged.
    row.spareText3 = "zw\xC3\xB6lf";
    ASSERT_TRUE(storage->storeReport(row));
    const std::vector<ReportRow> rows = found(storage->memberReports("ann@bar.example", "73", 10));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, "X-5");
    EXPECT_EQ(rows[0].scoreValue, -5);
    EXPECT_TRUE(rows[0].marked);
    EXPECT_FALSE(rows[0].verified);
    EXPECT_EQ(rows[0].resultCode, 6);
    EXPECT_EQ(rows[0].system, row.system);
    EXPECT_EQ(rows[0].machineId, row.machineId);
    EXPECT_EQ(rows[0].spareText3, row.spareText3);
    EXPECT_EQ(rows[0].receivedAt, row.receivedAt);
    EXPECT_TRUE(found(storage->memberReports("ann@bar.example", "74", 10)).empty());
}

TEST_P(StorageTest, AMembersReportsComeNewestFirstUpToTheLimitWithoutWrongPasswords)
{
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(
            storage->storeReport(reportRow("ann@bar.example", i, "2024-05-0" + std::to_string(i) + "T00:00:00Z")));
    }
    // Reports in ann's name with a wrong password, newer than hers: anybody
    // could have sent them.
    for (const char* at : {"2024-05-03T12:00:00Z", "2024-05-08T00:00:00Z"}) {
        ReportRow guess = reportRow("ann@bar.example", 777777, at);
        guess.resultCode = ScoreProtocol::WrongPassword;
        ASSERT_TRUE(storage->storeReport(guess));
    }
    ASSERT_TRUE(storage->storeReport(reportRow("bob@bar.example", 99, "2024-05-09T00:00:00Z")));
    // The limit has to count only the reports that are left after the wrong passwords are dropped.
    // Cutting to the newest three first would take 777777, 4 and 777777, and leave a single row
    // instead of 4, 3 and 2.
    const std::vector<ReportRow> rows = found(storage->memberReports("ann@bar.example", "73", 3));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].scoreValue, 4);
    EXPECT_EQ(rows[1].scoreValue, 3);
    EXPECT_EQ(rows[2].scoreValue, 2);
    EXPECT_EQ(found(storage->wrongPasswordReports("ann@bar.example", "73")), 2);
    EXPECT_EQ(found(storage->wrongPasswordReports("ann@bar.example", "74")), 0);
    EXPECT_EQ(found(storage->wrongPasswordReports("bob@bar.example", "73")), 0);
}

TEST_P(StorageTest, ReportsStoredFromManyThreadsAtOnceAreEachKeptWhole)
{
    // Reports that arrive together are written together; every one of them
    // must still come back, once, with its own fields.
    constexpr int Threads = 8;
    constexpr int Reports = 40;
    std::vector<std::thread> threads;
    // The workers only count their failures; the check waits until all of them have been joined.
    std::atomic<int> failed{0};
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            const std::string login = "player" + std::to_string(t) + "@bar.example";
            for (int i = 0; i < Reports; ++i) {
                // Thread 3 stores its report 7 with score 3007 and a machine id ending in #7.
                // Scores of different threads cannot meet as long as Reports stays below 1000.
                ReportRow row = reportRow(login, t * 1000 + i, "2024-06-01T00:00:00Z");
                row.machineId = login + "#" + std::to_string(i);
                if (!storage->storeReport(row)) {
                    ++failed;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failed.load(), 0);
    for (int t = 0; t < Threads; ++t) {
        const std::string login = "player" + std::to_string(t) + "@bar.example";
        // The limit is twice the expected number, so that rows stored twice would show up rather
        // than be cut off.
        const std::vector<ReportRow> rows = found(storage->memberReports(login, "73", Reports * 2));
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(Reports)) << login;
        std::set<std::int64_t> scores;
        for (const ReportRow& row : rows) {
            // All rows carry the same time, so no order is assumed: the score tells which report a
            // row is, 3007 - 3000 = 7, and the machine id must agree. The set then shows that no
            // score came back twice.
            const std::int64_t i = row.scoreValue - t * 1000;
            EXPECT_EQ(row.machineId, login + "#" + std::to_string(i));
            scores.insert(row.scoreValue);
        }
        EXPECT_EQ(scores.size(), static_cast<std::size_t>(Reports)) << login;
    }
}

TEST_P(StorageTest, TheHighScoresHoldEachMembersBestCountingReport)
{
    for (const char* login : {"ann@x.example", "bob@x.example", "cid@x.example", "dan@x.example"}) {
        ASSERT_EQ(storage->createMember(login, "h"), Storage::CreateResult::Created);
    }
    struct Case {
        const char* login;
        std::int64_t score;
        bool marked;
        bool verified;
        std::int32_t result;
        const char* game;
    };
    // Each report that must not count scores 9000 or more, above all that do, so one that slipped
    // through would change the top of the list. Ann's 700 has result 1 and still counts.
    const Case cases[] = {
        {"ann@x.example", 500, false, true, 0, "73"}, {"ann@x.example", 700, false, true, 1, "73"}, // ann's best
        {"ann@x.example", 9000, true, true, 6, "73"}, // marked
        {"bob@x.example", 9100, false, false, 5, "73"}, // failed checks
        {"bob@x.example", 600, false, true, 0, "73"}, // bob's best
        {"bob@x.example", 9200, false, true, 3, "73"}, // wrong password
        {"cid@x.example", 9300, false, true, 0, "74"}, // another game
        {"eve@x.example", 9400, false, true, 2, "73"}, // not a member
        {"dan@x.example", 600, false, true, 0, "73"}, // ties with bob, later
    };
    int second = 0;
    for (const Case& c : cases) {
        // The seconds have one digit after the fixed zero, which is enough for ten cases at most;
        // an eleventh would give a malformed time. Bob's 600 gets second 04 and dan's 08.
        ReportRow row = reportRow(c.login, c.score, "2024-05-01T00:00:0" + std::to_string(second++) + "Z");
        row.marked = c.marked;
        row.verified = c.verified;
        row.resultCode = c.result;
        row.gameId = c.game;
        ASSERT_TRUE(storage->storeReport(row));
    }
    const std::vector<HighScore> scores = found(storage->highScores("73", 10));
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].login, "ann@x.example");
    EXPECT_EQ(scores[0].score, 700);
    EXPECT_EQ(scores[1].login, "bob@x.example");
    EXPECT_EQ(scores[1].score, 600);
    // Dan has the same 600 as bob, but his report came later, so he is listed after him.
    EXPECT_EQ(scores[2].login, "dan@x.example");
    EXPECT_EQ(found(storage->highScores("73", 1)).size(), 1u);
    ASSERT_EQ(found(storage->highScores("74", 10)).size(), 1u);
    EXPECT_TRUE(found(storage->highScores("75", 10)).empty());
}

TEST_P(StorageTest, TheOutboxKeepsItsMessagesInOrder)
{
    const OutboxMessage sent{"sendgame", "ann@x.example", "bob@x.example", "04030201-0605-4807-8A0B-0C0D0E0F1011", "73",
        "2024-05-01T00:00:00Z"};
    // A password request has no sender and no machine id; those fields are stored empty.
    const OutboxMessage asked{"getpass", "", "ann@x.example", "", "73", "2024-05-01T00:00:01Z"};
    ASSERT_TRUE(storage->addOutboxMessage(sent));
    ASSERT_TRUE(storage->addOutboxMessage(asked));
    const std::vector<OutboxMessage> messages = found(storage->outbox(10));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, "sendgame");
    EXPECT_EQ(messages[0].from, sent.from);
    EXPECT_EQ(messages[0].to, sent.to);
    EXPECT_EQ(messages[0].machineId, sent.machineId);
    EXPECT_EQ(messages[0].gameId, "73");
    EXPECT_EQ(messages[1].kind, "getpass");
    EXPECT_EQ(messages[1].createdAt, asked.createdAt);
}

TEST_P(StorageTest, LoginsAreFoundIgnoringTheCaseOfAToZAlone)
{
    // Ann and ANN can both be created because creation compares exactly, so a search that ignores
    // case may find several members. The last login holds a quote, a backslash and both LIKE
    // wildcards.
    for (const char* login : {"Ann@x.example", "ANN@x.example", "j\xC3\xBCrgen@x.example", "o'brien\\%_@x.example"}) {
        ASSERT_EQ(storage->createMember(login, "hash"), Storage::CreateResult::Created) << login;
    }
    const std::pair<const char*, std::size_t> cases[] = {
        {"ann@X.EXAMPLE", 2},
        {"J\xC3\xBCRGEN@x.example", 1},
        {"j\xC3\x9Crgen@x.example", 0}, // other letters compare exactly
        {"O'BRIEN\\%_@x.example", 1},
        {"o'brien\\ab@x.example", 0}, // no wildcards
        {"bob@x.example", 0},
    };
    // Inside this loop, found is the expected number of members and hides the helper of the same
    // name.
    for (const auto& [login, found] : cases) {
        const std::vector<Member> members = storage->membersIgnoringCase(login, 5);
        EXPECT_EQ(members.size(), found) << login;
    }
    // Both spellings match, and with room for one the member created first is expected, although
    // ANN comes first in byte order.
    const std::vector<Member> first = storage->membersIgnoringCase("ANN@X.example", 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].login, "Ann@x.example");
    EXPECT_EQ(storage->outboxSize(), 0);
    ASSERT_TRUE(storage->addOutboxMessage(OutboxMessage{"getpass", "", "ann@x.example", "", "73", "now"}));
    EXPECT_EQ(storage->outboxSize(), 1);
}

// A further backend is added as another value here. Its name becomes part of the test names, where
// GoogleTest takes only letters, digits and underscores and no duplicates, and part of the folder
// name. Its files belong in the folder it is given, since TearDown deletes nothing else.
INSTANTIATE_TEST_SUITE_P(Sqlite, StorageTest,
    ::testing::Values(StorageBackend{"Sqlite",
        [](const std::filesystem::path& folder) -> std::unique_ptr<Storage> {
            return std::make_unique<SqliteStorage>(folder / "scores.db");
        }}),
    [](const ::testing::TestParamInfo<StorageBackend>& backend) { return backend.param.name; });

} // namespace
} // namespace velsker::service::test

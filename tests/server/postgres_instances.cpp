// Several instances on one PostgreSQL database, taking requests in turn:
// the limits count across them (N instances allow what one allows), a
// report repeated to another instance is stored once, also when both take
// it at the same moment, the counts outlive an instance's restart, and an
// instance keeps to its share of the database's connections. And the limit
// store on its own: windows in the database's time, expired rows cleaned
// up, the process counting for itself while the database is away, the
// digests' key. Run through tests/server/postgres.sh.

#include "PostgresInstance.h"
#include "StorageTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velsker::service::test {
namespace {

ServiceSettings limitedSettings()
{
    ServiceSettings settings;
    settings.reportsPerMinute = 3;
    settings.sendGamesPerMinute = 3;
    settings.passwordMailsPerMinute = 3;
    // Small allowances, so that each is spent in a few checks: per login
    // from one address, per address, and per login from everywhere.
    settings.guessesPerLoginAndAddress = 5;
    settings.guessesPerAddress = 5;
    settings.guessesPerLogin = 5;
    // One loopback client speaks from many addresses.
    settings.trustProxy = true;
    return settings;
}

httplib::Result getFrom(const PostgresInstance& instance, const std::string& address, const std::string& target)
{
    return instance.client().Get(target, httplib::Headers{{"X-Forwarded-For", address}});
}

std::size_t storedReports(PostgresInstance& instance, const std::string& login)
{
    return found(instance.storage.memberReports(login, "73", 100)).size();
}

bool signUp(const PostgresInstance& instance, const std::string& login, const std::string& password)
{
    const httplib::Result result =
        instance.client().Post("/signup.asp", httplib::Params{{"login", login}, {"password", password}});
    return result && result->status == 200;
}

long retryAfter(const httplib::Result& result)
{
    return result && result->has_header("Retry-After") ? std::stol(result->get_header_value("Retry-After")) : 0;
}

// Each limit's allowance, spent in turn on both instances, then 429 from
// either: the instances count together.
TEST(PostgresInstances, EachLimitCountsAcrossInstances)
{
    ASSERT_NO_FATAL_FAILURE(startAfresh());
    PostgresInstance first(limitedSettings());
    PostgresInstance second(limitedSettings());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(signUp(first, "ann@bar.example", "pw1"));

    struct Case {
        const char* what;
        // The i-th request of the case from the instance.
        std::function<httplib::Result(const PostgresInstance&, int)> request;
        int allowed;
    };
    const Case cases[] = {
        {"failed checks of one login from many addresses",
            [](const PostgresInstance& instance, int i) {
                return getFrom(instance, "10.0.0." + std::to_string(i),
                    "/user/default.asp?gameid=73&loginname=ann%40bar.example&loginpassword=wrong");
            },
            5},
        {"failed checks from one address for many logins",
            [](const PostgresInstance& instance, int i) {
                return getFrom(instance, "10.1.0.1",
                    "/user/default.asp?gameid=73&loginname=x" + std::to_string(i) + "%40bar.example&loginpassword=pw");
            },
            5},
        {"reports from one address",
            [](const PostgresInstance& instance, int) {
                return instance.client().Post(std::string(ScoreProtocol::Target),
                    httplib::Headers{{"X-Forwarded-For", "10.2.0.1"}}, "f1=00", "application/x-www-form-urlencoded");
            },
            3},
        {"getpass from one address",
            [](const PostgresInstance& instance, int) {
                return getFrom(instance, "10.3.0.1", "/getpass.asp?mail=c%40d.example");
            },
            3},
        {"sendgame from one address",
            [](const PostgresInstance& instance, int) {
                return getFrom(
                    instance, "10.4.0.1", "/sendgamefromgame.asp?computerid=1&gameid=73&from=&to=c%40d.example");
            },
            3},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.allowed; ++i) {
            const httplib::Result result = c.request(i % 2 == 0 ? first : second, i);
            ASSERT_TRUE(result) << c.what;
            EXPECT_NE(result->status, 429) << c.what << ", request " << i;
        }
        for (const PostgresInstance* instance : {&first, &second}) {
            const httplib::Result limited = c.request(*instance, c.allowed);
            ASSERT_TRUE(limited) << c.what;
            EXPECT_EQ(limited->status, 429) << c.what << " on instance " << (instance == &first ? 1 : 2);
            EXPECT_GE(retryAfter(limited), 1) << c.what;
            // The ceiling of a login's checks from everywhere has a window
            // of ten minutes, the others one of a minute.
            EXPECT_LE(retryAfter(limited), 600) << c.what;
        }
    }
    // Ann's right password from a new address: her login's ceiling holds on
    // both instances. From the address her right password came from
    // before, on the one instance, it gets through on the other: the
    // known addresses are shared too.
    const std::string bobPage = "/user/default.asp?gameid=73&loginname=bob%40bar.example&loginpassword=";
    EXPECT_EQ(getFrom(second, "10.9.0.1", "/user/default.asp?gameid=73&loginname=ann%40bar.example&loginpassword=pw1")
                  ->status,
        429);
    ASSERT_TRUE(signUp(first, "bob@bar.example", "pw1"));
    EXPECT_EQ(getFrom(first, "10.8.0.1", bobPage + "pw1")->status, 200);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(getFrom(i % 2 == 0 ? first : second, "10.7.0." + std::to_string(i), bobPage + "wrong")->status, 403);
    }
    EXPECT_EQ(getFrom(second, "10.7.0.9", bobPage + "pw1")->status, 429);
    EXPECT_EQ(getFrom(second, "10.8.0.1", bobPage + "pw1")->status, 200);
}

TEST(PostgresInstances, AReportRepeatedToTheOtherInstanceIsStoredOnce)
{
    ASSERT_NO_FATAL_FAILURE(startAfresh());
    ServiceSettings settings = unlimitedSettings();
    settings.duplicateWindowSeconds = 600;
    PostgresInstance first(settings);
    PostgresInstance second(settings);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(signUp(first, "ann@bar.example", "pw1"));

    const std::string body = genuineBody("ann@bar.example", "pw1", 500);
    EXPECT_EQ(postReport(first, body), "0\r\n1\r\n");
    EXPECT_EQ(postReport(second, body), "0\r\n1\r\n");
    EXPECT_EQ(storedReports(first, "ann@bar.example"), 1u);
    // A wrong password's report too is answered alike and stored once.
    const std::string wrong = genuineBody("ann@bar.example", "pw2", 500);
    EXPECT_EQ(postReport(second, wrong), "3\r\n1\r\n");
    EXPECT_EQ(postReport(first, wrong), "3\r\n1\r\n");
    EXPECT_EQ(storedReports(first, "ann@bar.example"), 1u);
    EXPECT_EQ(found(first.storage.wrongPasswordReports("ann@bar.example", "73")), 1);

    // The same new report to both instances at once, from several clients:
    // one of them stores it, the others wait for its answer.
    const std::string once = genuineBody("ann@bar.example", "pw1", 600);
    std::atomic<int> ready = 0;
    std::vector<std::string> replies(8);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        clients.emplace_back([&, i] {
            const PostgresInstance& instance = i % 2 == 0 ? first : second;
            ++ready;
            while (ready < static_cast<int>(replies.size()))
                std::this_thread::yield();
            replies[i] = postReport(instance, once);
        });
    }
    for (std::thread& client : clients)
        client.join();
    for (const std::string& reply : replies)
        EXPECT_EQ(reply, "0\r\n1\r\n");
    EXPECT_EQ(storedReports(first, "ann@bar.example"), 2u);
}

TEST(PostgresInstances, TheCountsOutliveARestartOfAnInstance)
{
    ASSERT_NO_FATAL_FAILURE(startAfresh());
    ServiceSettings settings = limitedSettings();
    settings.duplicateWindowSeconds = 600;
    auto first = std::make_unique<PostgresInstance>(settings);
    PostgresInstance second(settings);
    ASSERT_TRUE(first->start());
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(signUp(second, "ann@bar.example", "pw1"));
    const std::string wrongGuess = "/user/default.asp?gameid=73&loginname=ann%40bar.example&loginpassword=wrong";
    const std::string body = genuineBody("ann@bar.example", "pw1", 500);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(getFrom(*first, "10.0.0." + std::to_string(i), wrongGuess)->status, 403);
    EXPECT_EQ(postReport(*first, body), "0\r\n1\r\n");

    first = std::make_unique<PostgresInstance>(settings);
    ASSERT_TRUE(first->start());
    EXPECT_EQ(postReport(*first, body), "0\r\n1\r\n");
    EXPECT_EQ(storedReports(second, "ann@bar.example"), 1u) << "the restarted instance knows the report";
    // Four checks of Ann's login were let through before the restart (the
    // three guesses and her report's own, which counts as every check that
    // runs the hash does): the fifth is the last.
    EXPECT_EQ(getFrom(*first, "10.0.0.3", wrongGuess)->status, 403);
    EXPECT_EQ(getFrom(second, "10.0.0.9", wrongGuess)->status, 429);
    EXPECT_EQ(getFrom(*first, "10.0.0.9", wrongGuess)->status, 429);
}

TEST(PostgresInstances, AnInstanceKeepsToItsConnections)
{
    ASSERT_NO_FATAL_FAILURE(startAfresh());
    constexpr std::size_t Connections = 2;
    // Its connections by their name, whatever an instance before left.
    PostgresInstance instance(unlimitedSettings(), Connections, databaseUrl() + "?application_name=two-connections");
    ASSERT_TRUE(instance.start());
    const auto side = sideConnection();
    ASSERT_TRUE(side);
    // Sixteen clients at once, each asking for pages that need the
    // database: the workers share the two connections and all are answered.
    std::atomic<int> answered = 0;
    std::atomic<int> wrong = 0;
    std::atomic<std::int64_t> mostOpen = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < 16; ++i) {
        clients.emplace_back([&] {
            for (int n = 0; n < 20; ++n) {
                const httplib::Result page = instance.client().Get("/highscores.asp?gameid=73");
                (page && page->status == 200 ? answered : wrong) += 1;
            }
        });
    }
    for (int look = 0; look < 10; ++look) {
        const PostgresResult open =
            side->run("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'two-connections'");
        EXPECT_TRUE(PostgresConnection::succeeded(open));
        mostOpen = std::max<std::int64_t>(mostOpen, PostgresConnection::number(open.get(), 0, 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(answered, 16 * 20);
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(mostOpen, 1);
    EXPECT_LE(mostOpen, static_cast<std::int64_t>(Connections));
}

std::int64_t rows(PostgresConnection& connection, const char* table)
{
    const PostgresResult result = connection.run((std::string("SELECT count(*) FROM ") + table).c_str());
    return PostgresConnection::succeeded(result) ? PostgresConnection::number(result.get(), 0, 0) : -1;
}

// Time passes for the rows: their windows and claims end the given
// seconds sooner.
void age(PostgresConnection& connection, int seconds)
{
    const std::vector<PostgresParam> by{PostgresParam::number(seconds)};
    ASSERT_TRUE(connection.execute(
        "UPDATE limit_windows SET window_end = window_end - make_interval(secs => $1::integer)", by));
    ASSERT_TRUE(connection.execute(
        "UPDATE recent_reports SET expires_at = expires_at - make_interval(secs => $1::integer)", by));
}

TEST(PostgresLimitStore, WindowsPassInTheDatabaseAndTheirRowsAreCleanedUp)
{
    ASSERT_NO_FATAL_FAILURE(startAfresh());
    PostgresStorage storage(databaseUrl());
    ASSERT_TRUE(storage.openSchema());
    PostgresLimitStore store(storage.pool());
    ASSERT_TRUE(store.open());
    const auto side = sideConnection();
    ASSERT_TRUE(side);
    const std::chrono::seconds minute{60};

    EXPECT_TRUE(store.add("a", minute, 2).counted);
    ASSERT_NO_FATAL_FAILURE(age(*side, 15));
    const LimitStore::Window full = store.add("a", minute, 2);
    EXPECT_TRUE(full.counted);
    EXPECT_EQ(full.events, 2u);
    EXPECT_EQ(full.secondsLeft, 45);
    EXPECT_FALSE(store.add("a", minute, 2).counted);
    EXPECT_EQ(store.peek("a").events, 2u) << "a refused event is not counted";
    EXPECT_EQ(store.peek("b").events, 0u);
    EXPECT_EQ(store.claim("report one").claim, LimitStore::Claim::Mine);
    store.settle("report one", 3, minute);
    EXPECT_EQ(store.claim("report two").claim, LimitStore::Claim::Mine);
    const LimitStore::ClaimState again = store.claim("report one");
    EXPECT_EQ(again.claim, LimitStore::Claim::Answered);
    EXPECT_EQ(again.result, 3);
    EXPECT_EQ(store.claim("report two").claim, LimitStore::Claim::Pending);
    store.release("report two");
    EXPECT_EQ(store.claim("report two").claim, LimitStore::Claim::Mine);
    EXPECT_EQ(rows(*side, "limit_windows"), 1);
    EXPECT_EQ(rows(*side, "recent_reports"), 2);

    // The minute is over: a new window, and the answer is forgotten.
    ASSERT_NO_FATAL_FAILURE(age(*side, 60));
    EXPECT_EQ(store.peek("a").events, 0u);
    EXPECT_TRUE(store.add("a", minute, 2).counted);
    EXPECT_EQ(store.peek("a").events, 1u);
    EXPECT_EQ(store.claim("report one").claim, LimitStore::Claim::Mine) << "its answer's time is over";
    // Past the claims' lease too: a claim never answered is taken over,
    // and the rows that are over go.
    ASSERT_NO_FATAL_FAILURE(age(*side, 60));
    EXPECT_EQ(store.claim("report two").claim, LimitStore::Claim::Mine) << "a lapsed claim is taken over";
    ASSERT_TRUE(store.cleanUp());
    EXPECT_EQ(rows(*side, "limit_windows"), 0);
    EXPECT_EQ(rows(*side, "recent_reports"), 1);
    // No report's text is kept, only its 32-byte digest.
    const PostgresResult digests = side->run("SELECT count(*) FROM recent_reports WHERE length(digest) <> 32");
    EXPECT_EQ(PostgresConnection::number(digests.get(), 0, 0), 0);
}

TEST(PostgresLimitStore, WhileTheDatabaseIsAwayEachInstanceCountsForItself)
{
    ASSERT_NO_FATAL_FAILURE(startAfresh());
    PostgresStorage storage(databaseUrl());
    ASSERT_TRUE(storage.openSchema());
    PostgresLimitStore store(storage.pool());
    ASSERT_TRUE(store.open());
    const std::chrono::seconds minute{60};
    EXPECT_TRUE(store.add("before", minute, 1).counted);

    ASSERT_TRUE(control("stop"));
    // Neither off nor shut: the allowance holds, counted here.
    EXPECT_TRUE(store.add("during", minute, 2).counted);
    EXPECT_FALSE(store.shared());
    EXPECT_TRUE(store.add("during", minute, 2).counted);
    EXPECT_FALSE(store.add("during", minute, 2).counted);
    EXPECT_EQ(store.peek("during").events, 2u);
    EXPECT_EQ(store.claim("report").claim, LimitStore::Claim::Mine);
    EXPECT_EQ(store.claim("report").claim, LimitStore::Claim::Pending);
    store.settle("report", 0, minute);
    EXPECT_EQ(store.claim("report").claim, LimitStore::Claim::Answered);
    ASSERT_TRUE(control("start"));

    // A second after the failure the database is asked again, and its
    // counts from before the stop are there.
    std::this_thread::sleep_for(PostgresLimitStore::RetryAfterFailure + std::chrono::milliseconds(100));
    EXPECT_FALSE(store.add("before", minute, 1).counted);
    EXPECT_TRUE(store.shared());
    EXPECT_EQ(store.peek("during").events, 0u) << "what the process counted stays in the process";
}

TEST(PostgresLimitStore, TheDigestsAreKeyedByTheOperatorOrTheDatabase)
{
    ASSERT_NO_FATAL_FAILURE(startAfresh());
    PostgresStorage storage(databaseUrl());
    ASSERT_TRUE(storage.openSchema());
    const ReportDigest::Key operatorKey = ReportDigest::keyFrom("the operator's secret");
    PostgresLimitStore keyed(storage.pool(), operatorKey);
    PostgresLimitStore keyedToo(storage.pool(), operatorKey);
    PostgresLimitStore unkeyed(storage.pool());
    PostgresLimitStore unkeyedToo(storage.pool());
    for (PostgresLimitStore* store : {&keyed, &keyedToo, &unkeyed, &unkeyedToo})
        ASSERT_TRUE(store->open());
    // The same key, the same digest: the second instance sees the claim.
    EXPECT_EQ(keyed.claim("report").claim, LimitStore::Claim::Mine);
    EXPECT_EQ(keyedToo.claim("report").claim, LimitStore::Claim::Pending);
    // The database's key is another, the same for every instance.
    EXPECT_EQ(unkeyed.claim("report").claim, LimitStore::Claim::Mine);
    EXPECT_EQ(unkeyedToo.claim("report").claim, LimitStore::Claim::Pending);
    const auto side = sideConnection();
    ASSERT_TRUE(side);
    EXPECT_EQ(rows(*side, "recent_reports"), 2);
    EXPECT_EQ(rows(*side, "service_keys"), 1);
}

} // namespace
} // namespace velsker::service::test

// The service on the PostgreSQL storage, end to end on loopback: a member
// signs up, two instances on one database take that member's reports, and
// the high scores show them; a restart of the database under the running
// service gives no wrong answer and the service comes back by itself. Run
// through tests/server/postgres.sh, which
// sets VELSKER_POSTGRES_URL.

#include "PostgresInstance.h"
#include "StorageTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velsker::service::test {
namespace {

using Instance = PostgresInstance;

TEST(PostgresService, TwoInstancesOnOneDatabaseTakeAMembersReports)
{
    ASSERT_NO_FATAL_FAILURE(startAfresh());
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
    EXPECT_NE(page->body.find("<td>ann@b…</td><td>700</td>"), std::string::npos) << page->body;
    EXPECT_EQ(found(second.storage.memberReports("ann@bar.example", "73", 10)).size(), 2u);
    EXPECT_EQ(found(second.storage.wrongPasswordReports("ann@bar.example", "73")), 1);
}

// How a request fared while the database went away and came back: the
// right answer, an honest "try later", or an answer about data that is not
// so (a wrong login, a refused password, an empty list).
enum class Outcome { Right, Unavailable, Wrong };

struct Probe {
    const char* name;
    Outcome outcome;
    std::string answer; // what came back, for the failure's message
};

Outcome pageOutcome(const httplib::Result& result, const std::string& expected)
{
    if (result && result->status == 200 && result->body.find(expected) != std::string::npos)
        return Outcome::Right;
    if (result && result->status == 503 && result->has_header("Retry-After"))
        return Outcome::Unavailable;
    return Outcome::Wrong;
}

std::string pageAnswer(const httplib::Result& result)
{
    return result ? "HTTP " + std::to_string(result->status) : "no answer";
}

// Ann's genuine report, her own page and the high-score page, once each.
std::vector<Probe> probe(const Instance& instance)
{
    std::vector<Probe> probes;
    const std::string reply = postReport(instance, genuineBody("ann@bar.example", "pw1", 500));
    const std::string code = reply.substr(0, 1);
    probes.push_back({"report",
        code == "0"       ? Outcome::Right
            : code == "7" ? Outcome::Unavailable
                          : Outcome::Wrong,
        "reply " + (reply.empty() ? std::string("none") : code)});
    const httplib::Result page =
        instance.client().Get("/user/default.asp?gameid=73&loginname=ann%40bar.example&loginpassword=pw1&showable=1");
    probes.push_back({"member page", pageOutcome(page, "<td>500</td>"), pageAnswer(page)});
    const httplib::Result scores = instance.client().Get("/highscores.asp?gameid=73");
    probes.push_back({"high scores", pageOutcome(scores, "<td>ann@b…</td><td>500</td>"), pageAnswer(scores)});
    return probes;
}

void expectAll(const std::vector<Probe>& probes, Outcome outcome, const char* when)
{
    for (const Probe& p : probes)
        EXPECT_EQ(p.outcome, outcome) << p.name << " " << when << ": " << p.answer;
}

TEST(PostgresService, DatabaseRestartGivesNoWrongAnswerAndHeals)
{
    ASSERT_NO_FATAL_FAILURE(startAfresh());
    Instance instance;
    ASSERT_TRUE(instance.start());
    const httplib::Result signedUp =
        instance.client().Post("/signup.asp", httplib::Params{{"login", "ann@bar.example"}, {"password", "pw1"}});
    ASSERT_TRUE(signedUp);
    ASSERT_EQ(signedUp->status, 200);
    const httplib::Result cySignedUp =
        instance.client().Post("/signup.asp", httplib::Params{{"login", "cy@bar.example"}, {"password", "pw3"}});
    ASSERT_TRUE(cySignedUp);
    ASSERT_EQ(cySignedUp->status, 200);
    expectAll(probe(instance), Outcome::Right, "before the stop");

    ASSERT_TRUE(control("stop"));
    expectAll(probe(instance), Outcome::Unavailable, "while the database is down");
    // A member whose report the service has not seen yet: not in memory, so
    // the login must be read, and a failed read is not "no such member".
    EXPECT_EQ(postReport(instance, genuineBody("cy@bar.example", "pw3", 300)).substr(0, 1), "7")
        << "a member's first report while the database is down";
    ASSERT_TRUE(control("start"));
    // The pooled connections broke with the stop: the very first requests
    // after the start must find the database again.
    expectAll(probe(instance), Outcome::Right, "after the start");

    // A restart while requests keep coming: each is right or honestly
    // unavailable, never wrong.
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::vector<Probe> seen;
    std::vector<std::thread> clients;
    for (int i = 0; i < 4; ++i) {
        clients.emplace_back([&] {
            while (!done) {
                std::vector<Probe> probes = probe(instance);
                const std::lock_guard lock(mutex);
                seen.insert(seen.end(), probes.begin(), probes.end());
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool restarted = control("restart");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    done = true;
    for (std::thread& client : clients)
        client.join();
    ASSERT_TRUE(restarted);
    // Per request: right, unavailable, wrong, and the first wrong answer.
    std::map<std::string, std::array<int, 3>> tally;
    std::map<std::string, std::string> firstWrong;
    for (const Probe& p : seen) {
        ++tally[p.name][static_cast<std::size_t>(p.outcome)];
        if (p.outcome == Outcome::Wrong)
            firstWrong.emplace(p.name, p.answer);
    }
    for (const auto& [name, counts] : tally) {
        std::printf("%s during the restart: %d right, %d unavailable, %d wrong\n", name.c_str(), counts[0], counts[1],
            counts[2]);
        EXPECT_EQ(counts[2], 0) << name << " answered wrong, first: " << firstWrong[name];
    }
    expectAll(probe(instance), Outcome::Right, "after the restart");

    // A restart while nobody asks: the connections the clients used lie idle
    // in the pool with the server gone from under them. Each is found broken
    // on its next statement and made anew, so even the first requests after
    // it, and a member's first report, are right.
    ASSERT_TRUE(control("restart"));
    EXPECT_EQ(postReport(instance, genuineBody("cy@bar.example", "pw3", 300)).substr(0, 1), "0")
        << "a member's first report after an idle restart";
    for (int round = 0; round < 4; ++round)
        expectAll(probe(instance), Outcome::Right, "after an idle restart");
}

} // namespace
} // namespace velsker::service::test

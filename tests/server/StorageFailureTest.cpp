// Every route when the storage fails: the report is answered 7 and nothing
// is filed, a page or form is answered 503 with Retry-After, and none of
// them says anything about the data (no "unknown login", no refused
// password, no empty list). The storage is a real one with chosen calls
// made to fail.

#include "PasswordHasher.h"
#include "ScoreService.h"
#include "SqliteStorage.h"
#include "StorageTest.h"

#include "online/ScoreProtocol.h"
#include "online/ScoreReport.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

namespace velsker::service {
namespace {

using test::found;

// Runs the score service over a SQLite storage whose chosen calls report failure, and checks over
// HTTP that each route passes the failure on. Each value here is a switch: FailingStorage keeps
// the set of those turned on, and its overrides that can fail look there before they reach the
// real database. The test creates the schema and one member while the set is empty, then for each
// case turns on one switch, runs a fresh service on its own thread and sends it one request. At
// the end it clears the set and reads the database to see that no report was filed.
enum class Call { FindMember, StoreReport, HighScores, MemberReports, CreateMember, AddOutbox };

// A SQLite storage whose chosen calls fail as a lost database would.
class FailingStorage : public Storage {
public:
    explicit FailingStorage(const std::filesystem::path& file)
        : real(file)
    {
    }

    SqliteStorage real;
    // Empty at first, so the setup calls get through. It is read without a lock while a service
    // runs, so change it only between services, as the test does.
    std::set<Call> failing;

    bool openSchema() override { return real.openSchema(); }
    CreateResult createMember(const std::string& login, const std::string& passwordHash) override
    {
        return fails(Call::CreateMember) ? CreateResult::Failed : real.createMember(login, passwordHash);
    }
    StorageResult<Member> findMember(const std::string& login) override
    {
        return fails(Call::FindMember) ? StorageResult<Member>::failure() : real.findMember(login);
    }
    // The switch is tested first, so a failing call never hands the row to the database; the check
    // for unfiled reports at the end of the test rests on this.
    bool storeReport(const ReportRow& row) override { return !fails(Call::StoreReport) && real.storeReport(row); }
    StorageResult<std::vector<HighScore>> highScores(const std::string& gameId, int limit) override
    {
        return fails(Call::HighScores) ? StorageResult<std::vector<HighScore>>::failure()
                                       : real.highScores(gameId, limit);
    }
    StorageResult<std::vector<ReportRow>> memberReports(
        const std::string& login, const std::string& gameId, int limit) override
    {
        return fails(Call::MemberReports) ? StorageResult<std::vector<ReportRow>>::failure()
                                          : real.memberReports(login, gameId, limit);
    }
    StorageResult<std::int64_t> wrongPasswordReports(const std::string& login, const std::string& gameId) override
    {
        // Shares a switch with memberReports, so both reads of a member's reports fail together.
        return fails(Call::MemberReports) ? StorageResult<std::int64_t>::failure()
                                          : real.wrongPasswordReports(login, gameId);
    }
    bool addOutboxMessage(const OutboxMessage& message) override
    {
        return !fails(Call::AddOutbox) && real.addOutboxMessage(message);
    }
    StorageResult<std::vector<OutboxMessage>> outbox(int limit) override { return real.outbox(limit); }
    std::vector<Member> membersIgnoringCase(const std::string& login, int limit) override
    {
        // A plain vector has no failure state, so a failed lookup looks the same as no match here.
        return fails(Call::FindMember) ? std::vector<Member>{} : real.membersIgnoringCase(login, limit);
    }
    // A count is never negative, so -1 can stand for a failure while 0 still means an empty
    // outbox.
    std::int64_t outboxSize() override { return fails(Call::AddOutbox) ? -1 : real.outboxSize(); }

private:
    bool fails(Call call) const { return failing.contains(call); }
};

std::string genuineBody(const std::string& login, const std::string& password)
{
    ScoreReport report;
    report.loginName = login;
    report.password = password;
    report.score = 500;
    report.bestScoreValue = 500;
    const ReportForm form = ScoreProtocol::formFor(report, 73,
        ScoreProtocol::MachineFacts{1998, "CPU INTEL PENTIUM Ver 6.1 Build 0", 891568578, 3, "04030201-0605"},
        ScoreProtocol::DefaultFieldKey);
    return ScoreProtocol::buildBody(form, ScoreProtocol::DefaultFieldKey);
}

// Any method other than "GET" is sent as a form POST; the body is used only then.
struct Request {
    const char* method;
    std::string target;
    std::string body;
};

// A failed report still has status 200 and carries its failure in the body, while a page shows it
// in the status. That is why both are given for each case.
struct Case {
    const char* name;
    Call failing;
    Request request;
    int status;
    const char* reply; // the report's reply; nullptr for a page
};

TEST(StorageFailure, EveryRouteAnswersAFailureAsAFailure)
{
    setenv("no_proxy", "*", 1);
    ASSERT_TRUE(PasswordHasher::initialise());
    // The process id keeps test processes that run side by side apart. Ids are reused, so a folder
    // left under the same name is removed first.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("velsker-failing-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    FailingStorage storage(folder / "scores.db");
    ASSERT_TRUE(storage.openSchema());
    PasswordHasher hasher;
    // Only ann becomes a member. Bob stays a stranger, yet his report must get the same 7 as hers
    // when the lookup fails, since the service cannot know which of them exists.
    ASSERT_EQ(storage.createMember("ann@bar.example", *hasher.hash("pw1")), Storage::CreateResult::Created);

    const std::string report(ScoreProtocol::Target);
    const std::string memberPage = "/user/default.asp?gameid=73&loginname=ann%40bar.example&loginpassword=pw1";
    const Case cases[] = {
        {"report, member unread", Call::FindMember, {"POST", report, genuineBody("ann@bar.example", "pw1")}, 200,
            "7\r\n"},
        {"report of a stranger, member unread", Call::FindMember,
            {"POST", report, genuineBody("bob@bar.example", "pw1")}, 200, "7\r\n"},
        {"report, not stored", Call::StoreReport, {"POST", report, genuineBody("ann@bar.example", "pw1")}, 200,
            "7\r\n"},
        {"member page, member unread", Call::FindMember, {"GET", memberPage, ""}, 503, nullptr},
        {"member page, reports unread", Call::MemberReports, {"GET", memberPage, ""}, 503, nullptr},
        {"high scores", Call::HighScores, {"GET", "/highscores.asp?gameid=73", ""}, 503, nullptr},
        {"sign-up", Call::CreateMember, {"POST", "/signup.asp", "login=cy%40bar.example&password=pw3"}, 503, nullptr},
        {"send the game", Call::AddOutbox,
            {"GET", "/sendgamefromgame.asp?from=ann%40bar.example&to=cy%40bar.example&computerid=1&gameid=73", ""}, 503,
            nullptr},
        {"forgotten password", Call::AddOutbox, {"GET", "/getpass.asp?mail=ann%40bar.example&gameid=73", ""}, 503,
            nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A service of its own each time: nothing remembered from before.
        storage.failing = {c.failing};
        ServiceSettings settings;
        // Port 0 lets the system pick a free port; the client asks the service for the real one
        // after bind.
        settings.port = 0;
        ScoreService service(storage, settings);
        ASSERT_TRUE(service.bind());
        std::thread thread([&] { service.run(); });
        // Waits at most 200 times 5 ms, one second, for the service's thread to start running.
        for (int i = 0; i < 200 && !service.running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        httplib::Client client("127.0.0.1", service.port());
        client.set_read_timeout(10, 0);
        const httplib::Result result = std::string(c.request.method) == "GET"
            ? client.Get(c.request.target)
            : client.Post(c.request.target, c.request.body, "application/x-www-form-urlencoded");
        // Stop and join come before the assertions: a fatal one returns from the test, and
        // destroying a thread that is still joinable ends the whole process.
        service.stop();
        thread.join();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        if (c.reply) {
            // Three characters cover the code and its line end, so a reply of 70 would not pass
            // for 7. Anything after them is left unchecked.
            EXPECT_EQ(result->body.substr(0, 3), c.reply);
        } else {
            EXPECT_EQ(result->get_header_value("Retry-After"), "5");
        }
    }
    storage.failing.clear();
    EXPECT_TRUE(found(storage.memberReports("ann@bar.example", "73", 10)).empty())
        << "a report whose member could not be read is not filed";
    EXPECT_TRUE(found(storage.memberReports("bob@bar.example", "73", 10)).empty()) << "nor filed as an unknown login";
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace velsker::service

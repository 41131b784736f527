// The score service against a hostile client on loopback: floods that must
// leave the database bounded, the per-address limits and their 429, the
// password guessing limits and that nobody else can lock a member out with
// them, the hash queue's bounds, the outbox's address checks, and the smaller
// rules of the request's reading (the form's first '=', framing that could
// be read two ways, the pages' security headers, the logins' encoding and
// case, repeated reports), one address's share of the connections and the
// trusted proxies. HostileClientTest trusts X-Forwarded-For from loopback,
// so that one loopback client can speak from many addresses.

#include "ServiceFixture.h"
#include "StorageTest.h"

#include "ConnectionCounts.h"
#include "FormValues.h"
#include "GuessLimit.h"
#include "LocalLimitStore.h"
#include "PasswordHasher.h"
#include "PeerNetworks.h"
#include "RateLimiter.h"
#include "RecentReports.h"
#include "ReportHandler.h"
#include "TextEncoding.h"
#include "WorkerPool.h"
#include "text/Windows1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace velsker::service {
namespace {

using test::found;

// Runs the service with low limits, sends it requests under client addresses the tests choose, and
// checks the status, the reply and what the storage holds afterwards. The service keeps its counts
// between requests, so a test takes a fresh address wherever an earlier count would spoil the
// result. The ServiceParts tests need no server: they call the form reader, the encodings, the
// limiter, the report memory and the hash queue directly, on a clock moved by hand where a window
// has to expire.
constexpr const char* FormType = "application/x-www-form-urlencoded";

class HostileClientTest : public ServiceTest {
protected:
    void adjust(ServiceSettings& settings) override
    {
        settings.reportsPerMinute = 20;
        settings.sendGamesPerMinute = 5;
        settings.passwordMailsPerMinute = 5;
        settings.guessesPerLoginAndAddress = 5;
        settings.guessesPerAddress = 10;
        settings.guessesPerLogin = 8;
        settings.outboxCap = 8;
        settings.trustProxy = true;
    }

public:
    // A GET from the given client address.
    httplib::Result getFrom(const std::string& address, const std::string& target)
    {
        return client().Get(target, httplib::Headers{{"X-Forwarded-For", "10.9.9.9, " + address}});
    }
    httplib::Result postFrom(const std::string& address, const std::string& target, const std::string& body)
    {
        return client().Post(target, httplib::Headers{{"X-Forwarded-For", address}}, body, FormType);
    }

    // Gives 0 when there is no answer or no header, so that a check for at least 1 also proves the
    // header is there. The value must be a number of seconds, since std::stol throws on a date.
    static long retryAfter(const httplib::Result& result)
    {
        return result && result->has_header("Retry-After") ? std::stol(result->get_header_value("Retry-After")) : 0;
    }
};

TEST_F(HostileClientTest, FloodsOfUnknownLoginsAndMessagesLeaveTheDatabaseBounded)
{
    // Unknown logins: each different, from one address. None is stored;
    // after five failed checks the address waits, after twenty reports too.
    int answered = 0;
    int limited = 0;
    for (int i = 0; i < 60; ++i) {
        // The score i makes each body different, so no request can pass as a repeat of an earlier
        // one and skip the login check.
        const httplib::Result result = postFrom("10.0.0.1", "/r0005.asp", genuineBody("nobody@bar.example", "pw", i));
        ASSERT_TRUE(result);
        if (result->status == 429) {
            EXPECT_GE(retryAfter(result), 1);
            ++limited;
        } else {
            EXPECT_EQ(result->body, "2\r\n80\r\n");
            ++answered;
        }
    }
    // Requests 0 to 4 use up the five failed checks and get the unknown-login reply; 5 to 59 are
    // turned away, which makes 55.
    EXPECT_EQ(answered, 5);
    EXPECT_EQ(limited, 55);
    EXPECT_TRUE(found(storage->memberReports("nobody@bar.example", "73", 100)).empty());
    // A limited request is refused before it is counted as an unknown login, so the counter stops
    // at 5.
    EXPECT_EQ(service->unknownLoginReports(), 5u);

    // Send-game from many addresses: the outbox stops at its cap.
    int full = 0;
    for (int i = 0; i < 20; ++i) {
        // One request from each address keeps clear of the limit of 5 per address, so a refusal
        // here comes from the outbox: 8 are taken and 12 of the 20 get 503.
        const httplib::Result result = getFrom("10.1.0." + std::to_string(i),
            "/sendgamefromgame.asp?computerid=1&gameid=73&from=a%40b.example&to=c%40d.example");
        ASSERT_TRUE(result);
        if (result->status == 503) {
            EXPECT_GE(retryAfter(result), 1);
            ++full;
        }
    }
    EXPECT_EQ(full, 12);
    EXPECT_EQ(storage->outboxSize(), 8);
    // A full outbox still answers getpass alike, and keeps its cap.
    EXPECT_EQ(getFrom("10.2.0.1", "/getpass.asp?mail=c%40d.example")->status, 200);
    EXPECT_EQ(storage->outboxSize(), 8);
}

TEST_F(HostileClientTest, EachLimitAnswers429WithRetryAfterForItsAddressAlone)
{
    struct Case {
        const char* what;
        std::function<httplib::Result(HostileClientTest&, const std::string&, int)> request;
        int allowed;
    };
    const Case cases[] = {
        {"report", [](HostileClientTest& t, const std::string& a, int) { return t.postFrom(a, "/r0005.asp", "f1=00"); },
            20},
        {"sendgame",
            [](HostileClientTest& t, const std::string& a, int) {
                return t.getFrom(a, "/sendgamefromgame.asp?computerid=1&gameid=73&from=&to=c%40d.example");
            },
            5},
        {"getpass",
            [](HostileClientTest& t, const std::string& a, int) {
                return t.getFrom(a, "/getpass.asp?mail=c%40d.example");
            },
            5},
        {"member page, many logins",
            [](HostileClientTest& t, const std::string& a, int i) {
                return t.getFrom(a,
                    "/user/default.asp?gameid=73&loginname=x" + std::to_string(i) + "%40bar.example&loginpassword=pw");
            },
            10},
        {"member page, one login",
            [](HostileClientTest& t, const std::string& a, int i) {
                return t.getFrom(
                    a, "/user/default.asp?gameid=73&loginname=y%40bar.example&loginpassword=pw" + std::to_string(i));
            },
            5},
    };
    int round = 0;
    for (const Case& c : cases) {
        const std::string address = "10.3.0." + std::to_string(++round);
        for (int i = 0; i < c.allowed; ++i) {
            const httplib::Result result = c.request(*this, address, i);
            ASSERT_TRUE(result) << c.what;
            EXPECT_NE(result->status, 429) << c.what << " " << i;
        }
        const httplib::Result limited = c.request(*this, address, c.allowed);
        ASSERT_TRUE(limited) << c.what;
        EXPECT_EQ(limited->status, 429) << c.what;
        EXPECT_GE(retryAfter(limited), 1) << c.what;
        EXPECT_LE(retryAfter(limited), 60) << c.what;
        const httplib::Result other = c.request(*this, "10.4.0." + std::to_string(round), c.allowed + 1);
        ASSERT_TRUE(other) << c.what;
        EXPECT_NE(other->status, 429) << c.what << " from another address";
    }
}

TEST_F(HostileClientTest, NobodyElseCanLockAMemberOut)
{
    for (const char* member : {"ann@bar.example", "bob@bar.example", "cy@bar.example"}) {
        ASSERT_EQ(signUp(member, "pw1"), 200);
    }
    const std::string page = "/user/default.asp?gameid=73&loginpassword=";
    // Wrong passwords for ann from six addresses, by reports and the page;
    // then ann's own first report and page from her own address.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(postFrom("10.5.0." + std::to_string(i), "/r0005.asp", genuineBody("ann@bar.example", "bad", i))->body,
            "3\r\n80\r\n");
        EXPECT_EQ(getFrom("10.5.1." + std::to_string(i), page + "bad&loginname=ann%40bar.example")->status, 403);
    }
    EXPECT_EQ(postFrom("10.6.0.1", "/r0005.asp", genuineBody("ann@bar.example", "pw1", 9))->body, "0\r\n80\r\n");
    EXPECT_EQ(getFrom("10.6.0.1", page + "pw1&loginname=ANN%40bar.example")->status, 200);

    // Mistyped and unknown logins from an address many players share: the
    // next player's first report from it is taken.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(getFrom("10.7.0.1", page + "pw1&loginname=typo" + std::to_string(i) + "%40bar.example")->status, 403);
    }
    EXPECT_EQ(postFrom("10.7.0.1", "/r0005.asp", genuineBody("bob@bar.example", "pw1", 1))->body, "0\r\n80\r\n");

    // Guesses for cy spread over many addresses: past the login's ceiling
    // (8 checks here, cy's own first one among them) they are refused
    // before any hash, from every new address, while cy, whose password
    // matched once, goes on from anywhere.
    ASSERT_EQ(postFrom("10.8.0.1", "/r0005.asp", genuineBody("cy@bar.example", "pw1", 1))->body, "0\r\n80\r\n");
    int refused = 0;
    for (int i = 0; i < 12; ++i) {
        const httplib::Result guess = getFrom("10.9.0." + std::to_string(i), page + "bad&loginname=cy%40bar.example");
        ASSERT_TRUE(guess);
        EXPECT_EQ(guess->status, i < 7 ? 403 : 429) << i;
        refused += guess->status == 429 ? 1 : 0;
    }
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(postFrom("10.8.0.1", "/r0005.asp", genuineBody("cy@bar.example", "pw1", 2))->body, "0\r\n80\r\n");
    EXPECT_EQ(postFrom("10.8.9.9", "/r0005.asp", genuineBody("cy@bar.example", "pw1", 3))->body, "0\r\n80\r\n");
    EXPECT_EQ(getFrom("10.8.9.9", page + "pw1&loginname=cy%40bar.example")->status, 200);
}

TEST_F(HostileClientTest, AnIpv6ClientCountsByItsSlash64)
{
    const std::string guess = "/user/default.asp?gameid=73&loginname=y%40bar.example&loginpassword=bad";
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(getFrom("2001:db8:7:7::" + std::to_string(i), guess)->status, 403) << i;
    }
    EXPECT_EQ(getFrom("2001:db8:7:7:ffff:ffff:ffff:ffff", guess)->status, 429);
    EXPECT_EQ(getFrom("2001:db8:7:8::1", guess)->status, 403) << "another /64";
    // The other limits count it so too: 5 getpass requests a minute.
    const std::string mail = "/getpass.asp?mail=y%40bar.example";
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(getFrom("2001:db8:9:9::" + std::to_string(i), mail)->status, 200) << i;
    }
    EXPECT_EQ(getFrom("2001:db8:9:9::ff", mail)->status, 429);
    EXPECT_EQ(getFrom("2001:db8:9:a::1", mail)->status, 200) << "another /64";
}

// A reply that came back sooner for an unknown login would tell which logins exist, so the service
// must spend the time of a password hash on both.
TEST_F(HostileClientTest, AnUnknownLoginTakesAsLongAsAWrongPassword)
{
    ASSERT_EQ(signUp("ann@bar.example", "pw1"), 200);
    ASSERT_EQ(signUp("bob@bar.example", "pw1"), 200);
    const auto timed = [this](const std::string& address, const std::string& login) {
        const auto start = std::chrono::steady_clock::now();
        const httplib::Result result =
            getFrom(address, "/user/default.asp?gameid=73&loginpassword=bad&loginname=" + login);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A refusal by the guess limit would be quick and time nothing.
        EXPECT_EQ(result ? result->status : 0, 403) << login;
        return took;
    };
    // Takes a copy because it sorts. Of six values it gives the fourth smallest, so one slow
    // request does not move the result much.
    const auto median = [](std::vector<double> took) {
        std::sort(took.begin(), took.end());
        return took[took.size() / 2];
    };
    timed("10.7.9.1", "nobody%40bar.example"); // makes the stand-in hash once
    // Unknown and known logins by turns, so that a busy machine slows both
    // alike; each login and address stays well inside the guess limits.
    std::vector<double> unknown;
    std::vector<double> known;
    // Six rounds give ann and bob three wrong passwords each, under the five that would turn the
    // 403 into a quick 429.
    for (int i = 0; i < 6; ++i) {
        const std::string round = "10.7." + std::to_string(i);
        unknown.push_back(timed(round + ".1", "nobody" + std::to_string(i) + "%40bar.example"));
        known.push_back(timed(round + ".2", i % 2 == 0 ? "ann%40bar.example" : "bob%40bar.example"));
    }
    // The bound is loose and one-sided: with a known median of 0.10 s the unknown one must be
    // above 0.05 s. An answer without any hashing would fall far below it.
    EXPECT_GT(median(unknown), median(known) * 0.5) << median(unknown) << " s against " << median(known) << " s";
}

TEST_F(HostileClientTest, TheOutboxTakesOneAddressWithoutControlCharacters)
{
    // The values are percent-encoded, and the rules apply to the decoded text: %0D%0A is a line
    // break that could start a new mail header, %00 a null byte and %FF no valid UTF-8. The long
    // one decodes to 260 characters.
    const std::pair<std::string, int> cases[] = {
        {"not-an-address%0D%0ABcc:x@y", 400},
        {"a%40b.example%0D%0ABcc:%20x%40y.example", 400},
        {"a%40b.example%0A", 400},
        {"a%40b.example,c%40d.example", 400},
        {"a%40b.example;c%40d.example", 400},
        {"%3Ca%40b.example%3E", 400},
        {"a%40b.example%00", 400},
        {"a%40b%FF.example", 400},
        {std::string(250, 'a') + "%40b.example", 400},
        {"", 400},
        {"ok%40bar.example", 200},
    };
    int round = 0;
    for (const auto& [to, status] : cases) {
        // With one address for all eleven cases, the limit of 5 a minute would answer 429 from the
        // sixth on, instead of the status under test.
        const std::string address = "10.8.0." + std::to_string(++round);
        EXPECT_EQ(getFrom(address, "/sendgamefromgame.asp?computerid=1&gameid=73&from=&to=" + to)->status, status)
            << to;
        EXPECT_EQ(getFrom(address, "/getpass.asp?mail=" + to)->status, status) << to;
    }
    // The sender is checked too: a carriage return in it is refused although the recipient is
    // good. An empty sender passes, as in the last case of the loop.
    EXPECT_EQ(
        getFrom("10.8.1.1", "/sendgamefromgame.asp?computerid=1&gameid=73&from=x%0Dy&to=ok%40bar.example")->status,
        400);
    const std::vector<OutboxMessage> messages = found(storage->outbox(10));
    // Two requests in the loop were answered 200, one send-game and one getpass, and each left one
    // message. The refused ones left none.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].to, "ok@bar.example");
    EXPECT_EQ(messages[1].to, "ok@bar.example");
}

TEST_F(HostileClientTest, TheRequestIsReadStrictly)
{
    // A value is all after the first '=': this member's password is "a=b".
    ASSERT_EQ(post("/signup.asp", "login=eq%40bar.example&password=a=b", FormType).first, 200);
    EXPECT_EQ(get("/user/default.asp?gameid=73&loginname=eq%40bar.example&loginpassword=a=b").first, 200);
    EXPECT_EQ(get("/user/default.asp?gameid=73&loginname=eq%40bar.example&loginpassword=b").first, 403);
    // Every answer carries the security headers, pages and errors alike.
    for (const char* target : {"/about.asp", "/signup.asp", "/highscores.asp?gameid=73", "/nowhere", "/ping"}) {
        const httplib::Result result = client().Get(target);
        ASSERT_TRUE(result) << target;
        EXPECT_EQ(result->get_header_value("Content-Security-Policy"),
            "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'")
            << target;
        EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff") << target;
    }
    // The page forms take UTF-8 alone.
    EXPECT_EQ(post("/signup.asp", "login=j%FCrgen%40bar.example&password=pw", FormType).first, 400);
    EXPECT_EQ(get("/user/default.asp?gameid=73&loginname=j%FCrgen%40bar.example&loginpassword=pw").first, 400);
    struct stat file {};
    ASSERT_EQ(::stat((folder / "scores.db").c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST_F(HostileClientTest, FramingThatCouldBeReadTwoWaysIsRefusedAndNothingIsSmuggled)
{
    // Each hides a second request where a server that read the framing
    // another way would find it: each gets 400, its connection is closed,
    // and the hidden request is never answered.
    const std::string hidden = "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string post =
        "POST /r0005.asp HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    const std::pair<const char*, std::string> cases[] = {
        {"gzip", post + "Transfer-Encoding: gzip\r\n\r\n" + hidden},
        {"identity", post + "Transfer-Encoding: identity\r\n\r\n" + hidden},
        {"xchunked", post + "Transfer-Encoding: xchunked\r\n\r\n" + hidden},
        {"chunked twice", post + "Transfer-Encoding: chunked, chunked\r\n\r\n" + hidden},
        {"chunked, gzip", post + "Transfer-Encoding: chunked, gzip\r\n\r\n" + hidden},
        {"gzip, chunked", post + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" + hidden},
        {"two fields", post + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + hidden},
        {"and a length", post + "Transfer-Encoding: gzip\r\nContent-Length: 5\r\n\r\nf1=00" + hidden},
        {"on HTTP/1.0",
            "POST /r0005.asp HTTP/1.0\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + hidden},
        {"a list of lengths", post + "Content-Length: 5, 5\r\n\r\nf1=00" + hidden},
        {"two lengths alike", post + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nf1=00" + hidden},
        {"two lengths", post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nf1=00" + hidden},
        {"no Host", "GET /ping HTTP/1.1\r\n\r\n" + hidden},
        {"two Hosts", "GET /ping HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n" + hidden},
    };
    for (const auto& [what, request] : cases) {
        LoopbackConnection connection(service->port());
        ASSERT_TRUE(connection.send(request)) << what;
        const std::string reply = connection.read(std::chrono::milliseconds(1000));
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << what << ": " << reply.substr(0, 40);
        EXPECT_EQ(reply.find("HTTP/1.1", 1), std::string::npos) << what << " answered twice";
        EXPECT_TRUE(connection.closed()) << what;
    }
    // The framings that are one way only are read as ever.
    const std::pair<const char*, std::string> sound[] = {
        {"chunked", post + "Connection: close\r\nTransfer-Encoding: Chunked\r\n\r\n5\r\nf1=00\r\n0\r\n\r\n"},
        {"a length", post + "Connection: close\r\nContent-Length: 5\r\n\r\nf1=00"},
        {"HTTP/1.0 without Host", "GET /ping HTTP/1.0\r\n\r\n"},
    };
    for (const auto& [what, request] : sound) {
        EXPECT_EQ(
            raw(request).substr(0, 12), request.find("HTTP/1.0") != std::string::npos ? "HTTP/1.0 200" : "HTTP/1.1 200")
            << what;
    }
}

TEST_F(HostileClientTest, LoginsArriveAsUtf8AndCompareIgnoringCase)
{
    // The game sends Windows-1252; the member signed up in UTF-8.
    ASSERT_EQ(signUp("j\xC3\xBCrgen@bar.example", "pw1"), 200);
    // The byte FC must become C3 BC before the lookup, or the member is not found. In these
    // literals the r ends the hex escape; a letter from a to f there would be read as part of it.
    EXPECT_EQ(sendReport("j\xFCrgen@bar.example", "pw1", 4000).resultCode, 0);
    EXPECT_EQ(found(storage->memberReports("j\xC3\xBCrgen@bar.example", "73", 10)).size(), 1u);

    // A login in another case is taken, and a report in it is filed under
    // the member's own.
    ASSERT_EQ(signUp("Ann@bar.example", "pw1"), 200);
    EXPECT_EQ(signUp("ann@BAR.example", "pw2"), 409);
    EXPECT_EQ(sendReport("ANN@bar.example", "pw1", 5000).resultCode, 0);
    EXPECT_EQ(found(storage->memberReports("Ann@bar.example", "73", 10)).size(), 1u);

    // Members an older database holds in two cases keep their own logins;
    // a third case matches neither.
    PasswordHasher hasher;
    // Written straight to the storage, because a sign-up would refuse the second login with 409 as
    // it did above.
    ASSERT_EQ(storage->createMember("bob@bar.example", *hasher.hash("pw1")), Storage::CreateResult::Created);
    ASSERT_EQ(storage->createMember("Bob@bar.example", *hasher.hash("pw2")), Storage::CreateResult::Created);
    EXPECT_EQ(sendReport("bob@bar.example", "pw1", 100).resultCode, 0);
    EXPECT_EQ(sendReport("Bob@bar.example", "pw2", 200).resultCode, 0);
    // An exact match decides first, which is why the two reports above succeed. BOB equals neither
    // and fits both when case is ignored, so it is unknown even with a password that belongs to
    // one of them.
    EXPECT_EQ(sendReport("BOB@bar.example", "pw1", 300).resultCode, ScoreProtocol::UnknownLogin);
}

TEST_F(HostileClientTest, AReportSentAgainIsStoredOnceAndAnsweredAlike)
{
    ASSERT_EQ(signUp("ann@bar.example", "pw1"), 200);
    for (const auto& [password, reply] : {std::pair("pw1", "0\r\n80\r\n"), std::pair("bad", "3\r\n80\r\n")}) {
        const std::string body = genuineBody("ann@bar.example", password, 1234);
        EXPECT_EQ(post("/r0005.asp", body, FormType).second, reply);
        EXPECT_EQ(post("/r0005.asp", body, FormType).second, reply);
    }
    EXPECT_EQ(found(storage->memberReports("ann@bar.example", "73", 10)).size(), 1u);
    EXPECT_EQ(found(storage->wrongPasswordReports("ann@bar.example", "73")), 1);
    // Another score is another report, stored once however many clients
    // send it at the same moment.
    const std::string body = genuineBody("ann@bar.example", "pw1", 1235);
    std::vector<std::future<std::string>> replies;
    for (int i = 0; i < 8; ++i) {
        replies.push_back(std::async(std::launch::async, [&] { return post("/r0005.asp", body, FormType).second; }));
    }
    for (std::future<std::string>& reply : replies) {
        EXPECT_EQ(reply.get(), "0\r\n80\r\n");
    }
    EXPECT_EQ(found(storage->memberReports("ann@bar.example", "73", 10)).size(), 2u);
}

// One address against the others: its share of the connections, and a
// trusted proxy's connections and X-Forwarded-For. Each address of 127/8
// is a client of its own.
class ConnectionShareTest : public ServiceTest {
protected:
    static constexpr const char* Attacker = "127.0.0.2";
    static constexpr const char* Proxy = "127.0.0.3";

    void adjust(ServiceSettings& settings) override
    {
        settings.maxConnections = 64;
        settings.maxConnectionsPerAddress = 8;
        settings.trustedProxies = {Proxy};
        settings.sendGamesPerMinute = 1;
    }

    using Connections = std::vector<std::unique_ptr<LoopbackConnection>>;
    Connections open(const char* from, int count)
    {
        Connections connections;
        for (int i = 0; i < count; ++i) {
            connections.push_back(std::make_unique<LoopbackConnection>(service->port(), from));
        }
        return connections;
    }
    // How many the service keeps, once it has taken them all: each one it
    // keeps answers a request.
    static int kept(const Connections& connections)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        int open = 0;
        for (const auto& connection : connections) {
            if (!connection->readable(std::chrono::milliseconds(0)) &&
                connection->send("GET /ping HTTP/1.1\r\nHost: x\r\n\r\n") &&
                connection->readAtMost(12) == "HTTP/1.1 200") {
                ++open;
            }
        }
        return open;
    }
    // The status of a send-game request from the address, which names
    // its client in X-Forwarded-For.
    int sendGame(const char* from, const std::string& forwarded)
    {
        LoopbackConnection connection(service->port(), from);
        connection.send("GET /sendgamefromgame.asp?computerid=1&gameid=73&from=&to=c%40d.example HTTP/1.1\r\n"
                        "Host: x\r\nConnection: close\r\nX-Forwarded-For: " +
            forwarded + "\r\n\r\n");
        const std::string reply = connection.read();
        return reply.size() > 12 ? std::stoi(reply.substr(9, 3)) : 0;
    }
};

TEST_F(ConnectionShareTest, OneAddressTakesItsShareAndTheOthersAreServed)
{
    // Forty from one address: eight kept, the rest closed as they came.
    Connections attacker = open(Attacker, 40);
    EXPECT_EQ(kept(attacker), 8);
    EXPECT_EQ(get("/ping").first, 200);
    // The proxy's connections carry many clients: none is turned away.
    const Connections proxy = open(Proxy, 24);
    EXPECT_EQ(kept(proxy), 24);
    // Places come back as connections end.
    attacker.clear();
    int status = 0;
    for (int i = 0; i < 40 && status != 200; ++i) {
        LoopbackConnection again(service->port(), Attacker);
        again.send("GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const std::string reply = again.read();
        status = reply.rfind("HTTP/1.1 200", 0) == 0 ? 200 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, 200);
}

TEST_F(ConnectionShareTest, OnlyATrustedProxyNamesTheClient)
{
    // Another peer's X-Forwarded-For is its own word: the peer is the
    // client, whatever it names.
    EXPECT_EQ(sendGame(Attacker, "10.0.0.1"), 200);
    EXPECT_EQ(sendGame(Attacker, "10.0.0.2"), 429);
    // The proxy's last entry is the client it appended.
    EXPECT_EQ(sendGame(Proxy, "10.0.0.2, 10.0.0.1"), 200);
    EXPECT_EQ(sendGame(Proxy, "10.0.0.2"), 200);
    EXPECT_EQ(sendGame(Proxy, "10.0.0.1, 10.0.0.2"), 429);
    EXPECT_EQ(sendGame("127.0.0.1", "10.0.0.3"), 200);
    EXPECT_EQ(sendGame("127.0.0.1", "10.0.0.4"), 429);
}

TEST(ServiceParts, ConnectionsAreCountedPerPeerAndAProxysNot)
{
    PeerNetworks proxies;
    ASSERT_TRUE(proxies.add("10.1.0.0/16"));
    ASSERT_TRUE(proxies.add("2001:db8:ffff::7"));
    ConnectionCounts counts(10, 2, proxies);
    std::vector<ConnectionCounts::Place> places;
    const auto admit = [&](ConnectionCounts& to, const char* address) {
        std::optional<ConnectionCounts::Place> place = to.admit(boost::asio::ip::make_address(address));
        if (place) {
            places.push_back(std::move(*place));
        }
        return place.has_value();
    };
    const std::pair<const char*, bool> admitted[] = {
        // An IPv6 /64 is one peer.
        {"2001:db8::1", true},
        {"2001:db8::ffff:2", true},
        {"2001:db8::3", false},
        {"2001:db8:0:1::1", true},
        // An IPv4 address mapped into IPv6 is the IPv4 one.
        {"192.0.2.1", true},
        {"::ffff:192.0.2.1", true},
        {"192.0.2.1", false},
        {"192.0.2.2", true},
        // The proxies count toward the whole alone.
        {"10.1.2.3", true},
        {"10.1.2.3", true},
        {"10.1.9.9", true},
        {"2001:db8:ffff::7", true},
        // The whole is taken.
        {"10.1.2.3", false},
        {"198.51.100.1", false},
    };
    for (const auto& [address, expected] : admitted) {
        EXPECT_EQ(admit(counts, address), expected) << address;
    }
    EXPECT_EQ(counts.open(), 10u);
    places.erase(places.begin());
    EXPECT_TRUE(admit(counts, "2001:db8::9"));
    places.clear();
    EXPECT_EQ(counts.open(), 0u);
    // 0: no bound.
    ConnectionCounts unbounded(0, 0, PeerNetworks());
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(admit(unbounded, "192.0.2.1"));
    }
    places.clear();

    for (const char* network : {"127.0.0.1", "10.0.0.0/8", "::1", "2001:db8::/32", "0.0.0.0/0"}) {
        EXPECT_TRUE(PeerNetworks().add(network)) << network;
    }
    for (const char* network :
        {"", "proxy.example", "10.0.0.0/33", "10.0.0.0/", "10.0.0.0/x", "::1/129", "10.0.0.1 "}) {
        EXPECT_FALSE(PeerNetworks().add(network)) << network;
    }
    PeerNetworks loopback;
    loopback.addLoopback();
    for (const auto& [address, inside] :
        {std::pair("127.0.0.2", true), std::pair("::1", true), std::pair("::ffff:127.0.0.1", true),
            std::pair("10.0.0.1", false), std::pair("::2", false), std::pair("not an address", false)}) {
        EXPECT_EQ(loopback.contains(std::string_view(address)), inside) << address;
    }
}

TEST(ServiceParts, FormValuesSplitAtTheFirstEquals)
{
    // An empty value and a missing name differ: "a" without '=' is found as an empty string, while
    // "c" gives nullopt. The first of two equal names wins, empty pieces between '&' are skipped,
    // and a broken escape such as %4 or %zz stays as written.
    const std::tuple<const char*, const char*, std::optional<std::string>> cases[] = {
        {"gameid=73=1", "gameid", "73=1"},
        {"password=a=b", "password", "a=b"},
        {"a=%41+b%2b", "a", "A b+"},
        {"a=1&a=2", "a", "1"},
        {"a&b=2", "a", ""},
        {"a=%4&b=%zz", "a", "%4"},
        {"a=%4&b=%zz", "b", "%zz"},
        {"&&b=2&", "b", "2"},
        {"b=2", "c", std::nullopt},
    };
    for (const auto& [text, name, value] : cases) {
        EXPECT_EQ(FormValues(text).find(name), value) << text;
    }
    // The query runs from the '?' to the '#', so neither the path nor "top" gets into the value.
    EXPECT_EQ(FormValues::ofTarget("/x?gameid=73=1#top").value("gameid"), "73=1");
    EXPECT_FALSE(FormValues("a=%FC").allUtf8());
    EXPECT_TRUE(FormValues("a=%C3%BC").allUtf8());
}

TEST(ServiceParts, TextEncodings)
{
    // Bytes 80 to 9F are not their own code points: 80 is the euro sign U+20AC, or E2 82 AC, and
    // 9F is U+0178, or C5 B8. From A0 up the byte is the code point. 81 has no character and
    // becomes U+0081, so the conversion still yields valid UTF-8.
    const std::pair<std::string, std::string> windows1252[] = {
        {"ann@bar.example", "ann@bar.example"},
        {"j\xFCrgen", "j\xC3\xBCrgen"},
        {"\x80\x9F\xA0\xFF", "\xE2\x82\xAC\xC5\xB8\xC2\xA0\xC3\xBF"},
        {"\x81", "\xC2\x81"},
    };
    for (const auto& [from, to] : windows1252) {
        EXPECT_EQ(Windows1252::toUtf8(from), to) << from;
        EXPECT_TRUE(TextEncoding::isUtf8(to)) << to;
    }
    // In order: a byte that starts nothing, a lead byte alone, an overlong form of '/', the
    // surrogate U+D800, a value of 110000 hex, past the last code point, and a euro sign cut
    // short.
    for (const char* bad : {"\xFC", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        EXPECT_FALSE(TextEncoding::isUtf8(bad)) << bad;
    }
    // Folding touches ASCII letters alone; the two bytes of Ü pass unchanged.
    EXPECT_EQ(TextEncoding::foldCase("AnN@B\xC3\x9C"), "ann@b\xC3\x9C");
}

TEST(ServiceParts, WindowsPassAndMemoryStaysBounded)
{
    auto now = std::chrono::steady_clock::time_point();
    LocalLimitStore store([&now] { return now; });
    RateLimiter limit(store, "a", 2, std::chrono::seconds(60));
    RateLimiter other(store, "b", 1, std::chrono::seconds(60));
    EXPECT_EQ(limit.take("a"), 0);
    EXPECT_EQ(limit.take("a"), 0);
    now += std::chrono::seconds(15);
    EXPECT_EQ(limit.take("a"), 45);
    EXPECT_EQ(limit.seen("a"), 2u) << "a refused take counts nothing";
    EXPECT_EQ(limit.waitFor("a"), 45);
    EXPECT_EQ(limit.take("b"), 0);
    // Another limiter's keys are its own.
    EXPECT_EQ(other.take("a"), 0);
    EXPECT_EQ(other.waitFor("a"), 60);
    now += std::chrono::seconds(45);
    EXPECT_EQ(limit.take("a"), 0);
    EXPECT_EQ(limit.seen("a"), 1u);
    // More keys than it keeps: it starts afresh rather than grow.
    for (std::size_t i = 0; i <= LocalLimitStore::Capacity; ++i) {
        limit.count(std::to_string(i));
    }
    EXPECT_EQ(limit.take("a"), 0);

    RecentReports recent(store, "report", std::chrono::seconds(600));
    EXPECT_EQ(recent.answered("ann", "body"), std::nullopt);
    recent.remember("ann", "body", 0);
    EXPECT_EQ(recent.answered("ann", "body"), 0);
    EXPECT_EQ(recent.answered("bob", "body"), std::nullopt);
    EXPECT_EQ(recent.answered("ann", "body2"), std::nullopt);
    recent.forget("ann", "body2");
    EXPECT_EQ(recent.answered("ann", "body2"), std::nullopt) << "a report given up may come again at once";
    // A report being answered is waited for, and its answer given.
    std::thread first([&recent] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        recent.remember("ann", "body2", 3);
    });
    EXPECT_EQ(recent.answered("ann", "body2"), 3);
    first.join();
    now += std::chrono::seconds(600);
    EXPECT_EQ(recent.answered("ann", "body"), std::nullopt);
}

TEST(ServiceParts, GuessLimitsRefuseGuessesButNotTheMemberAtHome)
{
    auto now = std::chrono::steady_clock::time_point();
    LocalLimitStore store([&now] { return now; });
    GuessLimit limit(store, GuessLimit::Allowances{2, 4, 3});
    // Per login from one address: 2 a minute; other logins go on.
    EXPECT_EQ(limit.admit("ann", "10.0.0.1"), 0);
    EXPECT_EQ(limit.admit("ANN", "10.0.0.1"), 0);
    EXPECT_GT(limit.admit("ann", "10.0.0.1"), 0);
    // Per address, every login together: 4 a minute, the refused one too.
    EXPECT_EQ(limit.admit("bob", "10.0.0.1"), 0);
    EXPECT_GT(limit.admit("cy", "10.0.0.1"), 0);
    // Per login from everywhere: 3 in ten minutes, then every new address
    // waits; the address dan's right password came from does not, nor does
    // another in its IPv6 /64, up to the limit per login from one address.
    limit.matched("dan", "2001:db8:1:2::7");
    EXPECT_EQ(limit.admit("dan", "10.1.0.1"), 0);
    EXPECT_EQ(limit.admit("dan", "10.1.0.2"), 0);
    EXPECT_EQ(limit.admit("dan", "10.1.0.3"), 0);
    const long wait = limit.admit("dan", "10.1.0.4");
    EXPECT_GT(wait, 60);
    EXPECT_LE(wait, 600);
    EXPECT_EQ(limit.admit("dan", "2001:db8:1:2:ffff::1"), 0);
    EXPECT_EQ(limit.admit("Dan", "2001:db8:1:2::7"), 0);
    EXPECT_GT(limit.admit("dan", "2001:db8:1:2::7"), 0);
    EXPECT_GT(limit.admit("dan", "2001:db8:1:3::7"), 0) << "another /64 is another address";
    // The windows pass: the minute ones first, then the login's.
    now += std::chrono::minutes(1);
    EXPECT_EQ(limit.admit("ann", "10.0.0.1"), 0);
    EXPECT_GT(limit.admit("dan", "10.1.0.5"), 0);
    now += GuessLimit::LoginWindow;
    EXPECT_EQ(limit.admit("dan", "10.1.0.5"), 0);

    const std::pair<const char*, const char*> keys[] = {
        {"10.0.0.1", "10.0.0.1"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:DB8:1:2::", "2001:db8:1:2::/64"},
        {"::ffff:10.0.0.1", "10.0.0.1"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, key] : keys) {
        EXPECT_EQ(GuessLimit::addressKey(address), key) << address;
    }
    EXPECT_EQ(GuessLimit::addressKey(std::string(300, 'x')).size(), 64u);
}

TEST(ServiceParts, AFullQueueRefusesAtOnceAndResumedWorkGoesFirst)
{
    WorkerPool queue(1, 1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> started{0};
    std::vector<int> order;
    ASSERT_TRUE(queue.submit([&] {
        ++started;
        released.wait();
    }));
    while (started == 0) {
        std::this_thread::yield();
    }
    // One runs, one waits: a third is refused; resumed work is always
    // taken, and runs before the waiting job.
    ASSERT_TRUE(queue.submit([&] { order.push_back(1); }));
    EXPECT_FALSE(queue.submit([&] { order.push_back(9); }));
    queue.resume([&] { order.push_back(2); });
    queue.resume([&] { order.push_back(3); });
    EXPECT_EQ(queue.waiting(), 3u);
    release.set_value();
    while (queue.waiting() > 0) {
        std::this_thread::yield();
    }
    queue.stop();
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
    EXPECT_FALSE(queue.submit([] {})) << "stopped";

    // Capacity 0 bounds nothing.
    WorkerPool unbounded(1, 0);
    std::atomic<int> ran{0};
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(unbounded.submit([&] { ++ran; }));
    }
    while (ran < 100) {
        std::this_thread::yield();
    }
}

TEST(ServiceParts, AHashNotStartedInTimeIsRefused)
{
    ASSERT_TRUE(PasswordHasher::initialise());
    PasswordHasher maker(1, 0, std::chrono::milliseconds(0));
    const std::optional<std::string> hash = maker.hash("pw1");
    ASSERT_TRUE(hash);
    // One thread, checks that may wait 100 ms: the first runs at once; by
    // the time the second hash is done the rest have waited too long, and
    // are refused without a hash (30 hashes would take over 2 s).
    PasswordHasher hasher(1, 0, std::chrono::milliseconds(100));
    constexpr int Checks = 30;
    std::vector<std::promise<PasswordHasher::Check>> results(Checks);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Checks; ++i) {
        hasher.check(
            *hash, i == 0 ? "pw1" : "bad", [&results, i](PasswordHasher::Check c) { results[i].set_value(c); });
    }
    std::vector<PasswordHasher::Check> checks;
    for (auto& result : results) {
        checks.push_back(result.get_future().get());
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(checks.front(), PasswordHasher::Check::Match);
    EXPECT_EQ(checks.back(), PasswordHasher::Check::Busy);
    EXPECT_LT(took, std::chrono::seconds(2)) << "refused ones run no hash";
    // A matched password is remembered: no hash, even with every thread busy.
    EXPECT_TRUE(hasher.remembered(*hash, "pw1"));
    EXPECT_FALSE(hasher.remembered(*hash, "bad"));
}

} // namespace
} // namespace velsker::service

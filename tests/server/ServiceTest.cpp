// The score service on loopback, spoken to by the game's own report code
// (ScoreReporter over libcurl) and by a browser's requests: every reply
// code, the pages, the escaping, the limits and the outbox.

#include "ServiceFixture.h"
#include "ServiceProcess.h"

#include "CommandLine.h"
#include "Html.h"
#include "LanguageChoice.h"
#include "PublicName.h"
#include "ReportHandler.h"
#include "StorageTest.h"

#include <gtest/gtest.h>

namespace velsker::service {
namespace {

using test::found;

// Runs four reports through the game's own report code in order, and the checks after the loop
// depend on that order. Of the four, two are stored as the member's, one is counted as a
// wrong-password report and one as an unknown login. Every case has a score of its own, so a cell
// found on the page belongs to that case alone.
TEST_F(ServiceTest, TheGamesReportGetsEachReply)
{
    ASSERT_EQ(signUp("ann@bar.example", "pw1"), 200);
    struct Case {
        const char* what;
        const char* login;
        const char* password;
        std::int32_t score;
        bool marked;
        std::int32_t result;
        bool listed;
    };
    const Case cases[] = {
        {"unknown login", "nobody@bar.example", "pw1", 1111, false, ScoreProtocol::UnknownLogin, false},
        {"wrong password", "ann@bar.example", "pw2", 2222, false, ScoreProtocol::WrongPassword, false},
        {"registered", "ann@bar.example", "pw1", 1234, false, ScoreProtocol::Registered, true},
        {"marked", "ann@bar.example", "pw1", 98765, true, ReportHandler::MarkedScore, false},
    };
    for (const Case& c : cases) {
        const ScoreReport report = sendReport(c.login, c.password, c.score, c.marked);
        EXPECT_EQ(report.resultCode, c.result) << c.what << ": " << report.resultText;
        // The 80 is the announcedGame that SetUp() puts into the settings. A refused report gets
        // it as well, so the game learns of the announced version whatever becomes of its score.
        EXPECT_EQ(report.newVersionId, 80) << c.what;
        const std::string page = get("/highscores.asp?gameid=73").second;
        EXPECT_EQ(page.find("<td>" + std::to_string(c.score) + "</td>") != std::string::npos, c.listed) << c.what;
    }
    // The report with the wrong password is stored, but not as ann's.
    EXPECT_EQ(found(storage->wrongPasswordReports("ann@bar.example", "73")), 1);
    // memberReports() gives the newest report first: the marked 98765, sent last, is rows[0] and
    // the earlier 1234 is rows[1]. The limit of 10 is above the four reports sent, so a size of 2
    // really means that no other was filed under this login.
    const std::vector<ReportRow> rows = found(storage->memberReports("ann@bar.example", "73", 10));
    ASSERT_EQ(rows.size(), 2u);
    // A marked report is kept with an X before its score. It still counts as verified: the mark is
    // a matter apart from the checks on the fields, so both flags are true here.
    EXPECT_EQ(rows[0].score, "X98765");
    EXPECT_TRUE(rows[0].marked);
    EXPECT_TRUE(rows[0].verified);
    EXPECT_EQ(rows[1].score, "1234");
    EXPECT_EQ(rows[1].system, "CPU INTEL PENTIUM Ver 6.1 Build 0");
    // The size is that of the program file the reporter is pointed at; SetUp() writes "abc" into
    // it, hence 3 bytes.
    EXPECT_EQ(rows[1].fileSize, "3");
    // A login that is no member's is answered and counted, not stored.
    EXPECT_TRUE(found(storage->memberReports("nobody@bar.example", "73", 10)).empty());
    EXPECT_EQ(service->unknownLoginReports(), 1u);
}

// Posts one genuine body, then the same body with nothing but f4 changed. The remaining fields
// still belong to a score of 1234, so the edit has to show up as a disagreement between them. Both
// posts carry the right password, which leaves the checks as the reason for the second answer.
TEST_F(ServiceTest, AnEditedReportFailsItsChecksAndIsNotListed)
{
    ASSERT_EQ(signUp("ann@bar.example", "pw1"), 200);
    const std::string body = genuineBody("ann@bar.example", "pw1", 1234);
    EXPECT_EQ(post("/r0005.asp", body, "application/x-www-form-urlencoded").second, "0\r\n80\r\n");

    // The search text has the & on both sides, so it matches the whole field and not a longer
    // value that begins alike. It relies on scrambleField() giving the same text for the same
    // value and key as buildBody() did. Were the field absent, find() would return npos and
    // replace() would throw, so an unedited body can't slip through as the edited one.
    const std::string score = "&f4=" + ScoreProtocol::scrambleField("1234", ScoreProtocol::DefaultFieldKey) + "&";
    std::string edited = body;
    edited.replace(edited.find(score), score.size(),
        "&f4=" + ScoreProtocol::scrambleField("999999", ScoreProtocol::DefaultFieldKey) + "&");
    EXPECT_EQ(post("/r0005.asp", edited, "application/x-www-form-urlencoded").second,
        std::to_string(ReportHandler::FailedChecks) + "\r\n80\r\n");
    const std::string page = get("/highscores.asp?gameid=73").second;
    EXPECT_NE(page.find("<td>1234</td>"), std::string::npos);
    EXPECT_EQ(page.find("999999"), std::string::npos);
    // The failed report is stored too, as the newest row, with the result code the sender was
    // given. Keeping it unverified is what holds 999999 off the public page.
    const std::vector<ReportRow> rows = found(storage->memberReports("ann@bar.example", "73", 10));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].verified);
    EXPECT_EQ(rows[0].resultCode, ReportHandler::FailedChecks);
}

TEST_F(ServiceTest, AMalformedBodyIsAnsweredAndNotStored)
{
    ASSERT_EQ(signUp("mal@bar.example", "pw1"), 200);
    const std::string body = genuineBody("mal@bar.example", "pw1", 1234);
    const std::string password = "&f3=" + ScoreProtocol::scrambleField("pw1", ScoreProtocol::DefaultFieldKey) + "&";
    // Works on a fresh copy of the genuine body each time, so a case has only the one defect it
    // names. The text to replace must occur in the body; otherwise replace() throws on npos.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string out = body;
        out.replace(out.find(from), from.size(), to);
        return out;
    };
    // Most of these differ from a good body in one place, which shows that the single defect is
    // enough for a refusal. The password with a NUL inside needs the explicit length 3, since a
    // std::string made from the bare literal would end at "p". The last case is one byte past
    // MaxBodyBytes, the smallest body that is too long.
    const std::string cases[] = {
        "",
        "f1=00",
        "garbage\x01\xff",
        body.substr(0, body.size() - 4), // no fi
        body + "&f1=00", // f1 twice
        replaced(password, "&f3=ABC&"), // odd length
        replaced(password, "&f3=ZZ&"), // not hex
        replaced("&f2=73&", "&f2=seventy&"), // not a number
        replaced(password,
            "&f3=" + ScoreProtocol::scrambleField(std::string("p\0w", 3), ScoreProtocol::DefaultFieldKey) + "&"),
        std::string(ScoreProtocol::MaxBodyBytes + 1, 'f'),
    };
    for (const std::string& bad : cases) {
        const auto [status, reply] = post("/r0005.asp", bad, "text/plain");
        // The refusal is in the reply's first line, not in the HTTP status: the game's protocol
        // has its result code there and the announced version on the second line, so the status
        // stays 200.
        EXPECT_EQ(status, 200) << bad.substr(0, 40);
        EXPECT_EQ(reply, std::to_string(ReportHandler::Malformed) + "\r\n80\r\n") << bad.substr(0, 40);
    }
    // Looks under the empty login as well, because a body whose login could not be read might
    // otherwise have been filed under an empty name.
    EXPECT_TRUE(found(storage->memberReports("mal@bar.example", "73", 10)).empty());
    EXPECT_TRUE(found(storage->memberReports("", "73", 10)).empty());
}

TEST_F(ServiceTest, TheMemberPageNeedsTheRightPassword)
{
    ASSERT_EQ(signUp("ann@bar.example", "pw1"), 200);
    ASSERT_EQ(sendReport("ann@bar.example", "pw1", 4321).resultCode, 0);
    // Anybody may send a report in ann's name with a wrong password: it is
    // not listed as hers, only counted.
    ASSERT_EQ(sendReport("ann@bar.example", "guess", 987654).resultCode, ScoreProtocol::WrongPassword);
    // The address ends at "loginpassword=", so each request below adds just the password it tries,
    // already percent-encoded.
    const std::string page =
        "/user/default.asp?computerid=X&gameid=73&loginname=ann%40bar.example&showable=1&loginpassword=";
    // The password must match exactly: "pw1%20" decodes to the right one with a space after it,
    // and "PW1" differs only in case. The refused page must not contain the score either, so the
    // status alone is not enough.
    for (const char* wrong : {"pw2", "", "pw1%20", "PW1"}) {
        const auto [status, body] = get(page + wrong);
        EXPECT_EQ(status, 403) << wrong;
        EXPECT_EQ(body.find("4321"), std::string::npos) << wrong;
    }
    // A login that is no member's is refused with the same 403 as a wrong password, even though
    // pw1 is right for ann.
    EXPECT_EQ(get("/user/default.asp?gameid=73&loginname=bob%40bar.example&loginpassword=pw1").first, 403);
    const auto [status, body] = get(page + "pw1");
    EXPECT_EQ(status, 200);
    EXPECT_NE(body.find("<td>4321</td>"), std::string::npos);
    EXPECT_EQ(body.find("987654"), std::string::npos);
    // The 1 is the report sent with "guess". The four visits to this page with a wrong password
    // came before this one and are not in the count, which is of reports only.
    EXPECT_NE(body.find("Reports refused for a wrong password: 1"), std::string::npos);
    // The page's address carries the password: neither a cache nor the
    // next site's Referer may keep it, whatever the answer.
    for (const char* password : {"pw1", "pw2"}) {
        const httplib::Result answer = client().Get(page + password);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-store") << password;
        EXPECT_EQ(answer->get_header_value("Referrer-Policy"), "no-referrer") << password;
    }
    // The public list carries no password, so it has no no-store and a cache may keep it; the
    // Referrer-Policy is sent here as well.
    const httplib::Result scores = client().Get("/highscores.asp?gameid=73");
    ASSERT_TRUE(scores);
    EXPECT_EQ(scores->get_header_value("Referrer-Policy"), "no-referrer");
    EXPECT_FALSE(scores->has_header("Cache-Control"));
}

TEST_F(ServiceTest, ThePublicPagesDoNotShowALoginsAddress)
{
    ASSERT_EQ(signUp("ann@bar.example", "pw1"), 200);
    ASSERT_EQ(sendReport("ann@bar.example", "pw1", 4321).resultCode, 0);
    const std::string page = get("/highscores.asp?gameid=73").second;
    EXPECT_NE(page.find("<td>ann@b…</td><td>4321</td>"), std::string::npos) << page;
    EXPECT_EQ(page.find("bar.example"), std::string::npos) << page;
    // A login is cut after the first character of its domain, and an ellipsis stands for the rest.
    // That character is a whole UTF-8 character: the ä of the second case is two bytes and both
    // are kept. With no @, or with nothing after it, there is no domain to hide and the login is
    // shown unchanged.
    const std::pair<const char*, const char*> names[] = {
        {"ann@bar.example", "ann@b…"},
        {"\xC3\xB6z@\xC3\xA4rger.example", "\xC3\xB6z@\xC3\xA4…"},
        {"no-at-sign", "no-at-sign"},
        {"ends-at@", "ends-at@"},
    };
    for (const auto& [login, shown] : names) {
        EXPECT_EQ(PublicName::of(login), shown) << login;
    }
}

TEST_F(ServiceTest, AHostileLoginIsEscapedOnEveryPage)
{
    ASSERT_EQ(signUp(Hostile, "pw1"), 200);
    ASSERT_EQ(sendReport(Hostile, "pw1", 555).resultCode, 0);
    // Encoded so that the markup arrives as a single query value. The handlers get the login back
    // with its angle brackets after decoding, which is the form that needs escaping.
    const std::string query = httplib::detail::encode_query_param(Hostile);
    const std::vector<std::pair<std::string, int>> pages = {
        {"/highscores.asp?gameid=73", 200},
        {"/user/default.asp?computerid=1&gameid=73&loginname=" + query + "&loginpassword=pw1&showable=1", 200},
        // Not an address the outbox takes, and refused without markup.
        {"/sendgamefromgame.asp?computerid=" + query + "&gameid=73&from=" + query + "&to=" + query, 400},
        {"/getpass.asp?mail=" + query, 400},
        {"/version.asp?gameid=" + query, 200},
    };
    for (const auto& [target, expected] : pages) {
        const auto [status, body] = get(target);
        EXPECT_EQ(status, expected) << target;
        EXPECT_EQ(body.find("<script>"), std::string::npos) << target;
    }
    // The absence of "<script>" would also hold for a page that left the login out. These two
    // lines show that the login is there, in escaped form; on the public list it is also shortened
    // after the x of its domain.
    EXPECT_NE(get(pages[0].first).second.find("&lt;script&gt;alert(1)&lt;/script&gt;@x…"), std::string::npos);
    EXPECT_NE(get(pages[1].first).second.find("&lt;script&gt;"), std::string::npos);
    // The login is taken by now, so the answer is 409 with the form filled in again. Here the
    // login stands inside a value attribute, not in the page's text, so this is a second place
    // that has to escape it.
    const httplib::Result again =
        client().Post("/signup.asp", httplib::Params{{"login", Hostile}, {"password", "pw1"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ(again->body.find("<script>"), std::string::npos);
    EXPECT_NE(again->body.find("value=\"&lt;script&gt;"), std::string::npos);
}

TEST_F(ServiceTest, SignUpTakesOnlyGoodLoginsAndPasswords)
{
    struct Case {
        std::string login;
        std::string password;
        int status;
    };
    // The cases share one database and run in order: the second ann gets 409 only because the
    // first was created. The limits are tried on both sides: 54 letters and the 10 bytes of
    // "@b.example" make 64 and pass, 55 make 65 and fail; a password of 16 bytes passes and one of
    // 17 fails. Some literals are split after a \x escape because a following e would be read as
    // another hex digit.
    const Case cases[] = {
        {"ann@bar.example", "p", 200},
        {"ann@bar.example", "p", 409},
        {std::string(54, 'a') + "@b.example", "1234567890123456", 200}, // 64 bytes
        {std::string(55, 'a') + "@b.example", "pw", 400},
        {"bob@bar.example", "", 400},
        {"bob@bar.example", "12345678901234567", 400},
        {"no-at-sign.example", "pw", 400},
        {"two@at@bar.example", "pw", 400},
        {"space @bar.example", "pw", 400},
        {"", "pw", 400},
        // C1 controls and direction overrides would let one login pass for
        // another on a page.
        {"next\xC2\x85line@bar.example", "pw", 400},
        {"ann\xE2\x80\xAE"
         "elpmaxe@bar.example",
            "pw", 400},
        {"iso\xE2\x81\xA6"
         "late@bar.example",
            "pw", 400},
        {"z\xC3\xB6"
         "e@bar.example",
            "pw", 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(signUp(c.login, c.password), c.status) << c.login << " / " << c.password;
    }
    // A page's form is small: a body past 8 KiB is refused before it is read
    // as a form.
    const std::string padded = "login=big%40bar.example&password=pw&pad=" + std::string(8 * 1024, 'x');
    // The login and password in this form would be accepted by themselves, and the padding alone
    // is 8192 bytes, so only the size can be the reason for the 413. The lookup below confirms
    // that no member came of it.
    EXPECT_EQ(post("/signup.asp", padded, "application/x-www-form-urlencoded").first, 413);
    EXPECT_FALSE(storage->findMember("big@bar.example"));
    EXPECT_FALSE(storage->findMember("bob@bar.example"));
    const auto ann = storage->findMember("ann@bar.example");
    ASSERT_TRUE(ann);
    EXPECT_NE(ann->passwordHash, "p");
    // rfind() from position 0 tests for a prefix. The stored text must begin as an Argon2 hash
    // string does, which the comparison with "p" alone would not show.
    EXPECT_EQ(ann->passwordHash.rfind("$argon2", 0), 0u);
}

TEST_F(ServiceTest, OversizeAndFloodedRequestsLeaveTheServiceAnswering)
{
    const auto [status, body] = post("/r0005.asp", std::string(128 * 1024, 'A'), "application/x-www-form-urlencoded");
    // Two answers are right, depending on who stops the body first: the HTTP layer with 413, or
    // the report handler with its malformed code, 4, at the start of the reply.
    EXPECT_TRUE(status == 413 || body.rfind("4\r\n", 0) == 0) << status;
    EXPECT_EQ(get("/" + std::string(20000, 'a')).first, 414);
    // The replies in this loop are deliberately not looked at. It mixes broken percent-encoding in
    // reports with empty logins and passwords of 0 to 99 bytes; what counts is that a page and a
    // report are still answered properly afterwards. The fixture has the per-address limits off,
    // so they do not turn the flood away.
    for (int i = 0; i < 100; ++i) {
        post("/r0005.asp", "f1=" + std::to_string(i) + "&f2=%%%", "application/x-www-form-urlencoded");
        get("/user/default.asp?loginname=&loginpassword=" + std::string(static_cast<std::size_t>(i), 'x'));
    }
    EXPECT_EQ(get("/highscores.asp?gameid=73").first, 200);
    EXPECT_EQ(post("/r0005.asp", "f1=00", "text/plain").second, "4\r\n80\r\n");
}

TEST_F(ServiceTest, TheLoggedPathIsAsSentAndCannotForgeALine)
{
    // The log goes to stderr: into a file for this request.
    const std::filesystem::path logFile = folder / "log.txt";
    // Text still buffered for stderr is written out before descriptor 2 is pointed elsewhere, or
    // it would end up in the log file and upset the line count.
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int file = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    ::close(file);
    get("/a%0A2024-05-01T00:00:00Z%20GET%20/forged%20200%1B[2J");
    // Stopping waits for the request's log line.
    service->stop();
    // Once joined, the thread is no longer joinable, so TearDown() skips its own stop() and
    // join(). The flush below has to come before descriptor 2 is restored, so that the log line
    // goes to the file and not to the old stderr.
    thread.join();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream log(logFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    // The path as it was sent: nothing decoded, so nothing to forge with.
    ASSERT_EQ(lines.size(), 1u);
    // Had the path been decoded, %0A would have become a line break and the rest would have stood
    // as an entry of its own. As sent, it stays in one line, followed by the real status, 404.
    EXPECT_NE(lines[0].find(" GET /a%0A2024-05-01T00:00:00Z%20GET%20/forged%20200%1B[2J 404"), std::string::npos)
        << lines[0];
}

TEST_F(ServiceTest, ForgottenPasswordAnswersAlikeForEveryAddress)
{
    ASSERT_EQ(signUp("ann@bar.example", "pw1"), 200);
    const auto known = get("/getpass.asp?mail=ann%40bar.example");
    const auto unknown = get("/getpass.asp?mail=nobody%40bar.example");
    EXPECT_EQ(known.first, 200);
    // Compares the status and body together: the page must not tell whether the address belongs to
    // a member. Both requests also leave a message in the outbox, and that is read oldest first,
    // unlike memberReports().
    EXPECT_EQ(known, unknown);
    const std::vector<OutboxMessage> messages = found(storage->outbox(10));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, "getpass");
    EXPECT_EQ(messages[0].to, "ann@bar.example");
    EXPECT_EQ(messages[1].to, "nobody@bar.example");
}

TEST_F(ServiceTest, SendingTheGameLandsInTheOutbox)
{
    const auto [status, body] = get(
        "/sendgamefromgame.asp?computerid=04030201-0605&gameid=73&from=ann%40bar.example&to=bob%40bar.example", "de");
    EXPECT_EQ(status, 200);
    EXPECT_NE(body.find("unterwegs zu bob@bar.example"), std::string::npos);
    // With nobody to send to, the request is refused before anything is queued, so the outbox
    // below holds only the message of the first request.
    EXPECT_EQ(get("/sendgamefromgame.asp?computerid=1&gameid=73&from=a&to=").first, 400);
    const std::vector<OutboxMessage> messages = found(storage->outbox(10));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, "sendgame");
    EXPECT_EQ(messages[0].from, "ann@bar.example");
    EXPECT_EQ(messages[0].to, "bob@bar.example");
    EXPECT_EQ(messages[0].machineId, "04030201-0605");
    EXPECT_EQ(messages[0].gameId, "73");
}

TEST_F(ServiceTest, TheGamesButtonsLeadToTheirPages)
{
    const std::pair<const char*, const char*> cases[] = {
        {"highscore", "/highscores.asp?gameid=73"},
        {"vembo", "/about.asp"},
        {"client", "/sponsor.asp"},
        {"competition", "/competition.asp"},
        {"new_user", "/signup.asp"},
    };
    for (const auto& [button, target] : cases) {
        // httplib's client does not follow redirects unless told to, so the 302 and its Location
        // can be seen here. The target is then fetched by itself, which catches a button that
        // leads to a page the service does not have.
        const httplib::Result result = client().Get(std::string("/redirect.asp?gameid=73&button=") + button);
        ASSERT_TRUE(result) << button;
        EXPECT_EQ(result->status, 302) << button;
        EXPECT_EQ(result->get_header_value("Location"), target) << button;
        EXPECT_EQ(get(target).first, 200) << target;
    }
    EXPECT_EQ(get("/redirect.asp?gameid=73&button=other").first, 404);
    for (const char* page : {"/dll/", "/version.asp?gameid=80", "/signup.asp"}) {
        EXPECT_EQ(get(page).first, 200) << page;
    }
}

TEST(ServicePages, TheLanguageFollowsAcceptLanguage)
{
    // The highest weight among the languages the service has decides: in "fr;q=0.5, DE-at;q=0.7"
    // French is passed over, and DE-at counts as German whatever its case or region. A weight of 0
    // rules a language out, "dex" is not taken for "de", and an unreadable weight does not count.
    // Where nothing fits, English is the answer.
    const std::pair<const char*, Language> cases[] = {
        {"de", Language::German},
        {"de-DE,de;q=0.9,en;q=0.8", Language::German},
        {"en-US,en;q=0.9,de;q=0.8", Language::English},
        {"fr;q=0.5, DE-at;q=0.7", Language::German},
        {"de;q=0, en", Language::English},
        {"", Language::English},
        {"dex", Language::English},
        {"de;q=abc", Language::English},
    };
    for (const auto& [header, language] : cases) {
        EXPECT_EQ(LanguageChoice::fromAcceptLanguage(header), language) << header;
    }
}

TEST(ServicePages, EscapingLeavesNoMarkup)
{
    // Valid UTF-8 passes unchanged. The lone lead byte \xC3 has no continuation byte after it, so
    // it becomes U+FFFD (the bytes EF BF BD) while the parenthesis behind it survives; the control
    // character \x01 is replaced in the same way.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"<a href=\"x\">'&'</a>", "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"},
        {"zw\xC3\xB6lf", "zw\xC3\xB6lf"},
        {"bad\xC3(", "bad\xEF\xBF\xBD("},
        {"nul\x01", "nul\xEF\xBF\xBD"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(Html::escape(text), escaped) << text;
    }
}

} // namespace
} // namespace velsker::service

namespace velsker::service {
namespace {

TEST(ServiceCommandLine, OptionsReadOrFailWithAMessage)
{
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
    };
    // The checks below pick cases 1, 9 and 14 by index, so a new case belongs at the end or those
    // indexes must move with it. Several ranges are tried at the last good value and the first bad
    // one, such as 86400 and 86401; 10000000000 does not fit in 32 bits and must be refused, not
    // wrapped into range.
    const Case cases[] = {
        {{}, true},
        {{"--listen", "0.0.0.0:9000", "--db", "x.db", "--announce-game", "80", "--field-key", "12345678"}, true},
        {{"--help"}, true},
        {{"--listen", "9000"}, false},
        {{"--listen", "host:70000"}, false},
        {{"--announce-game", "x"}, false},
        {{"--field-key", "short"}, false},
        {{"--db"}, false},
        {{"--verbose"}, false},
        {{"--report-limit", "0", "--guess-limit", "3", "--outbox-cap", "5", "--duplicate-window", "0", "--trust-proxy"},
            true},
        {{"--report-limit", "-1"}, false},
        {{"--outbox-cap", "-5"}, false},
        {{"--duplicate-window", "-1"}, false},
        {{"--hash-queue", "x"}, false},
        {{"--hash-queue", "0", "--hash-threads", "1", "--hash-wait", "60", "--guess-limit", "0"}, true},
        {{"--hash-queue", "65537"}, false},
        {{"--hash-threads", "0"}, false},
        {{"--hash-threads", "257"}, false},
        {{"--hash-wait", "0"}, false},
        {{"--hash-wait", "61"}, false},
        {{"--guess-limit", "1001"}, false},
        {{"--address-guess-limit", "-1"}, false},
        {{"--login-guess-limit", "100001"}, false},
        {{"--address-guess-limit", "100", "--login-guess-limit", "50"}, true},
        {{"--duplicate-window", "86400"}, true},
        {{"--duplicate-window", "86401"}, false},
        {{"--duplicate-window", "10000000000"}, false},
        {{"--db-connections", "8", "--duplicate-key-file", "key"}, true},
        {{"--db-connections", "0"}, false},
        {{"--db-connections", "65"}, false},
        {{"--db-connections", "-1"}, false},
        {{"--duplicate-key-file", ""}, false},
        {{"--request-deadline", "3600"}, true},
        {{"--request-deadline", "3601"}, false},
        {{"--request-deadline", "10000000000"}, false},
        {{"--request-deadline", "0"}, false},
        {{"--max-connections", "0", "--max-connections-per-address", "0"}, true},
        {{"--max-connections-per-address", "-1"}, false},
        {{"--trusted-proxy", "10.0.0.0/8", "--trusted-proxy", "2001:db8::7"}, true},
        {{"--trusted-proxy", "proxy.example"}, false},
        {{"--trusted-proxy", "10.0.0.0/40"}, false},
        {{"--trusted-proxy"}, false},
    };
    for (const Case& c : cases) {
        const CommandLine::Options options = CommandLine::parse(c.arguments);
        EXPECT_EQ(options.error.empty(), c.ok) << (c.arguments.empty() ? "" : c.arguments[0]) << options.error;
    }
    const CommandLine::Options options = CommandLine::parse(cases[1].arguments);
    EXPECT_EQ(options.settings.host, "0.0.0.0");
    EXPECT_EQ(options.settings.port, 9000);
    EXPECT_EQ(options.settings.announcedGame, 80);
    EXPECT_EQ(options.settings.fieldKey[0], '1');
    EXPECT_EQ(options.database, "x.db");
    const ServiceSettings limits = CommandLine::parse(cases[9].arguments).settings;
    EXPECT_EQ(limits.reportsPerMinute, 0u);
    EXPECT_EQ(limits.guessesPerLoginAndAddress, 3u);
    EXPECT_EQ(limits.outboxCap, 5);
    EXPECT_EQ(limits.duplicateWindowSeconds, 0);
    EXPECT_TRUE(limits.trustProxy);
    const ServiceSettings hashes = CommandLine::parse(cases[14].arguments).settings;
    EXPECT_EQ(hashes.hashQueue, 0u);
    EXPECT_EQ(hashes.hashThreads, 1u);
    EXPECT_EQ(hashes.hashWaitSeconds, 60u);
    EXPECT_EQ(CommandLine::parse({"--hash-wait", "61"}).error, "--hash-wait takes a whole number from 1 to 60");
    // Case 1 names none of the options checked here and below on this variable, so these are the
    // defaults: no proxy trusted, 16 database connections, 32 connections per address.
    EXPECT_FALSE(options.settings.trustProxy);
    EXPECT_EQ(options.databaseConnections, 16u);
    const CommandLine::Options database = CommandLine::parse({"--db-connections", "8", "--duplicate-key-file", "key"});
    EXPECT_EQ(database.databaseConnections, 8u);
    EXPECT_EQ(database.duplicateKeyFile, "key");
    EXPECT_NE(CommandLine::parse({"--duplicate-window", "10000000000"}).error.find("86400"), std::string::npos)
        << "the message tells the bound";
    EXPECT_TRUE(options.settings.trustedProxies.empty());
    EXPECT_EQ(options.settings.maxConnectionsPerAddress, 32u);
    // A repeated --trusted-proxy adds to the list in the order given and does not replace the
    // earlier value.
    const std::vector<std::string> proxies{"10.0.0.0/8", "2001:db8::7"};
    EXPECT_EQ(
        CommandLine::parse({"--trusted-proxy", "10.0.0.0/8", "--trusted-proxy", "2001:db8::7"}).settings.trustedProxies,
        proxies);
    // Both PostgreSQL forms are recognised, the URL and the list of key=value words; a plain file
    // name is neither.
    EXPECT_TRUE(CommandLine::isPostgres("postgresql://localhost/scores"));
    EXPECT_TRUE(CommandLine::isPostgres("host=/tmp dbname=scores"));
    EXPECT_FALSE(CommandLine::isPostgres("scores.db"));
}

TEST(ServiceCommandLine, TheProgramStartsOnlyWithWhatItCanKeep)
{
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("velsker-start-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    // ServiceProcess reads the real port from the line the program prints once it serves.
    const std::vector<std::string> base{"--listen", "127.0.0.1:0", "--db", (folder / "scores.db").string()};
    const auto with = [&base](std::vector<std::string> more) {
        more.insert(more.begin(), base.begin(), base.end());
        return more;
    };
    // A log it could not write is refused at start, not dropped line by
    // line; so is a deadline past its range.
    {
        // The folder "missing" is never created, so the log can't be opened. The port stays 0
        // because the program ends without announcing one, and its exit status is 1; an option out
        // of range, as in the next block, gives 2.
        ServiceProcess refused(with({"--access-log", (folder / "missing" / "access.log").string()}));
        EXPECT_EQ(refused.port(), 0);
        EXPECT_EQ(refused.wait(), 1);
        EXPECT_NE(refused.output().find("cannot write the access log"), std::string::npos) << refused.output();
    }
    {
        ServiceProcess refused(with({"--request-deadline", "10000000000"}));
        EXPECT_EQ(refused.wait(), 2);
        EXPECT_NE(refused.output().find("--request-deadline takes"), std::string::npos) << refused.output();
    }
    // No bound on connections is no bound, not none taken.
    {
        ServiceProcess unbounded(with({"--access-log", (folder / "access.log").string(), "--max-connections", "0"}));
        ASSERT_NE(unbounded.port(), 0) << unbounded.output();
        LoopbackConnection connection(unbounded.port());
        // "Connection: close" makes the service close after its answer, which gives read() an end
        // to stop at. An answer at all shows that a maximum of 0 still lets connections in.
        connection.send("GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(connection.read().substr(0, 12), "HTTP/1.1 200");
    }
    // Each ServiceProcess above has gone out of scope, and its destructor ends the child if it
    // still runs and waits for it, so no program still has the database or the log open when the
    // folder is removed.
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace velsker::service

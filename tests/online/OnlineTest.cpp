/*
 * Checks score reporting from the record to the HTTP request and back, with a fake client, fixed
 * clocks and temporary settings folders in place of the outside world. The reporter tests send a
 * known record and compare the exact form body, then feed in replies and read back the result
 * fields that registerScore writes into the report. Further tests take the parts one at a time:
 * the scrambled form fields and their checks, the stored field key and time-outs, the machine
 * identifier, the system text, the clock-read count and the program checksum. The fixtures must
 * create their folder before opening a settings store in it.
 */
#include "online/InternetBinding.h"
#include "online/MachineIdentity.h"
#include "online/ScoreProtocol.h"
#include "online/ScoreReport.h"
#include "online/ScoreReporter.h"
#include "online/ServiceHosts.h"
#include "platform/CalendarClock.h"
#include "platform/HttpClient.h"
#include "platform/SystemInfo.h"
#include "ports/headless/DirectorySettingsStore.h"
#include "ports/posix/PosixSystemInfo.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsTable.h"
#include "support/FakeHttpClient.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <unistd.h>

namespace velsker {
namespace {

// The scrambled hex texts expected below depend on this key, so a change of the default key
// changes them too.
const FieldKey Key = ScoreProtocol::DefaultFieldKey;

using test::FakeHttpClient;

// Gives the readings in order, then one far later.
class ScriptedCalendar : public CalendarClock {
public:
    explicit ScriptedCalendar(std::vector<std::int64_t> readings)
        : readings_(std::move(readings))
    {
    }
    // Once the script runs out, the far later reading lets code that waits for a later second go
    // on instead of looping for ever.
    std::int64_t seconds() override { return next_ < readings_.size() ? readings_[next_++] : 1000000; }

private:
    std::vector<std::int64_t> readings_;
    std::size_t next_ = 0;
};

// A clock that moves on by a second every thousand reads.
class SteadyCalendar : public CalendarClock {
public:
    // Reads 0 to 999 give 50, reads 1000 to 1999 give 51, and so on. The time depends on the
    // number of reads alone, so a count of reads per second comes out the same on a slow or a fast
    // machine.
    std::int64_t seconds() override { return 50 + reads_++ / 1000; }

private:
    std::int64_t reads_ = 0;
};

// A system with counting random bytes (0xF0, 0xF1, ...), names and a
// program file chosen by the test.
class FixedSystem : public SystemInfo {
public:
    bool hasRandom = true;
    std::optional<SystemNames> systemNames = SystemNames{"x86_64", "6.1.0-18-amd64"};
    std::filesystem::path program;

    // The bytes are filled in even when hasRandom is false. A caller that ignored the return value
    // would therefore still get a plausible identifier, and the test for missing random bytes
    // would catch it.
    bool randomBytes(std::span<std::uint8_t> bytes) override
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(0xF0 + i);
        }
        return hasRandom;
    }
    std::optional<SystemNames> names() override { return systemNames; }
    std::filesystem::path programFile() override { return program; }
};

class TempDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name and the process number keep the folders of different tests, and of test
        // programs running at the same time, apart.
        root = std::filesystem::path(::testing::TempDir()) /
            ("velsker-online-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        // Clears what an earlier run with the same name and process number may have left, since a
        // leftover identifier or key would change the results.
        std::filesystem::remove_all(root);
        // The store folder has to exist beforehand: a key can't be opened in a store whose folder
        // is missing, as MachineIdWaitsForAKeyThatCanBeOpened shows.
        std::filesystem::create_directories(root / "store");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path writeFile(const std::string& name, std::string_view bytes)
    {
        const auto path = root / name;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the caller gets the path.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path root;
};

// The record of docs/score-protocol.md's example.
ScoreReport knownRecord()
{
    ScoreReport report;
    report.loginName = "ann@bar.example";
    report.password = "pw1";
    report.score = 1234;
    report.bestGameTime = 56000;
    report.totalPlayTime = 789000;
    report.gameId = 73;
    // Differs from the 12 and the 0 that replies lead to, so a test can tell a version that was
    // left alone from one that was overwritten.
    report.newVersionId = 1;
    report.bestScoreValue = 1234;
    report.bestScoreCheck = -460219695;
    return report;
}

// Sixteen bytes, the size at which a stored identifier is kept. Its text form is
// 04030201-0605-4807-8A0B-0C0D0E0F1011, because the first three groups are read as little-endian
// numbers.
const SettingValue KnownId{SettingType::Binary,
    {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x48, 0x8A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11}};

class ScoreReporting : public TempDirectory {
protected:
    void SetUp() override
    {
        // Must come first, as it sets root and creates the store folder that the next line opens.
        TempDirectory::SetUp();
        store.emplace(root / "store");
        ASSERT_TRUE(store->openKey(settings::ComputerKeyPath));
        // Storing the identifier before a report is made keeps a random one from being created,
        // which would make the expected body differ on each run.
        ASSERT_TRUE(store->write(settings::ComputerKeyPath, settings::ComputerId.name, KnownId));
        ScoreReporter::Options options;
        options.server.host = "scores.test";
        // These three bytes give the form its file size of 3 and its CRC-32 of 891568578, the same
        // facts that VerifiesGenuineReportsOnly writes out by hand.
        options.programFile = writeFile("program", "abc");
        options.systemText = "CPU INTEL PENTIUM Ver 6.1 Build 0";
        reporter.emplace(http, *store, machine, calendar, options);
    }

    FakeHttpClient http;
    // Optional because the folder is not known until SetUp has run; the same goes for the
    // reporter, which needs the store.
    std::optional<DirectorySettingsStore> store;
    PosixSystemInfo system;
    MachineIdentity machine{system};
    SteadyCalendar calendar;
    // Declared after the client, store, machine and calendar it is built on, so it is destroyed
    // before them.
    std::optional<ScoreReporter> reporter;
    ScoreReport report = knownRecord();
};

// Leaves programFile and systemText out of the options and expects the same body as the fixture's
// reporter, which has them set. The fixed system names the same program file, and its x86_64 and
// 6.1.0-18-amd64 lead to the same system text.
TEST_F(ScoreReporting, TakesTheProgramFileAndTheSystemFromTheSystem)
{
    FixedSystem fixed;
    fixed.program = root / "program";
    MachineIdentity identity{fixed};
    FakeHttpClient client;
    SteadyCalendar clock;
    ScoreReporter::Options options;
    options.server.host = "scores.test";
    ScoreReporter fromSystem(client, *store, identity, clock, options);
    // registerScore writes the reply into the report it is given, so each reporter gets its own,
    // starting from equal values.
    ScoreReport copy = report;
    ASSERT_EQ(fromSystem.registerScore(copy), ScoreReporter::Sent);
    ASSERT_EQ(reporter->registerScore(report), ScoreReporter::Sent);
    ASSERT_EQ(client.requests.size(), 1u);
    EXPECT_EQ(client.requests[0].body, http.requests.at(0).body);
}

TEST_F(ScoreReporting, SendsTheFormOfAKnownRecord)
{
    EXPECT_EQ(reporter->registerScore(report), ScoreReporter::Sent);
    ASSERT_EQ(http.requests.size(), 1u);
    const HttpClientRequest& request = http.requests[0];
    EXPECT_EQ(request.scheme, "http");
    EXPECT_EQ(request.host, "scores.test");
    EXPECT_EQ(request.port, 80);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/r0005.asp");
    EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(request.userAgent, "RuzaRiva");
    EXPECT_EQ(request.connectTimeoutMilliseconds, 5000u);
    EXPECT_EQ(request.totalTimeoutMilliseconds, 20000u);
    EXPECT_EQ(request.maxReplyBytes, 16383u);
    // The game number in f2 goes out as plain decimal, while the other filled fields are hex of
    // scrambled text. The key starts afresh in each field, so equal values look equal: f4 and fe
    // are both 67447155, as the score and the best score value are both 1234.
    EXPECT_EQ(request.body,
        "f1=37182C211056410F330E230C025B56&f2=73&f3=260173&f4=67447155&f5=6340725142&f5b=614E7B514207"
        "&f6=674F7B59&f7=152617413B7967641A5612243C637A741B5614040017050F675600141B5B570166"
        "&f8=6E4F7354440F06166E&f9=65&fa=134F735345710117&fb=14327B24440E7211"
        "&fc=66427252420503107B467451471A071966416F593307710C663572254272036767467350"
        "&fd=66&fe=67447155&ff=7B42745140060A176F43&fg=&fh=&fi=");
    EXPECT_EQ(reporter->reportGameId(), 73);
    EXPECT_EQ(report.resultCode, 0);
    // The second line of the reply, 12, replaces the 1 that the record went out with.
    EXPECT_EQ(report.newVersionId, 12);
    EXPECT_EQ(report.resultText, "0\n12");
}

// With integrityFlag set, the score text becomes X1234, and both fa and fb differ from those of
// the plain record. The checks are made over the marked score, so the form still verifies and the
// receiver can read the mark.
TEST_F(ScoreReporting, AFlaggedScoreGoesOutMarkedAndChecksAsSuch)
{
    report.integrityFlag = 1;
    reporter->registerScore(report);
    ASSERT_EQ(http.requests.size(), 1u);
    const std::string& body = http.requests[0].body;
    EXPECT_NE(body.find("&f4=0E47705246&"), std::string::npos) << body;
    EXPECT_NE(body.find("&fa=613206554A030464&fb=1237732442000610&"), std::string::npos) << body;
    const auto form = ScoreProtocol::parseBody(body, Key);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->score, "X1234");
    EXPECT_TRUE(ScoreProtocol::verify(*form, Key));
}

TEST_F(ScoreReporting, RepliesAndFailures)
{
    // The last number is past the client's limit of 16383 bytes.
    const std::string cutReply = "0" + std::string(16382, ' ') + "\n12" + std::string(20000 - 16386, ' ');
    const std::string longError(200, 'e');
    struct Case {
        HttpReply reply;
        std::int32_t resultCode;
        std::int32_t newVersionId;
        std::string resultText;
        std::int32_t returned;
    };
    // The first number in the trimmed reply becomes resultCode, and 0 means sent. A missing,
    // unreadable or too large second number gives version 0. Without a usable first number the
    // code is -3 and the version stays 1; 4294967296 belongs here, since cutting it to 32 bits
    // would turn it into a 0 and a false success. Reply text is kept up to 255 characters ("4 "
    // and 253 of the 300 x), error text up to 127.
    const Case cases[] = {
        {{true, 200, "0\n12", 0, {}}, 0, 12, "0\n12", ScoreReporter::Sent},
        {{true, 200, "3", 0, {}}, 3, 0, "3", ScoreReporter::NotRegistered},
        {{true, 200, "\r\n \t\n2\r\n 99\n", 0, {}}, 2, 99, "2\r\n 99", ScoreReporter::NotRegistered},
        {{true, 200, "1\nnone", 0, {}}, 1, 0, "1\nnone", ScoreReporter::NotRegistered},
        {{true, 200, "+0", 0, {}}, 0, 0, "+0", ScoreReporter::Sent},
        {{true, 200, cutReply, 0, {}}, 0, 0, "0", ScoreReporter::Sent},
        {{true, 200, "4 " + std::string(300, 'x'), 0, {}}, 4, 0, "4 " + std::string(253, 'x'),
            ScoreReporter::NotRegistered},
        {{true, 200, "", 0, {}}, -3, 1, "", ScoreReporter::NotRegistered},
        {{true, 200, " \r\n", 0, {}}, -3, 1, "", ScoreReporter::NotRegistered},
        {{true, 502, "0\n12", 0, {}}, -3, 1, "HTTP status 502", ScoreReporter::NotRegistered},
        {{true, 200, "<html>Proxy error</html>", 0, {}}, -3, 1, "<html>Proxy error</html>",
            ScoreReporter::NotRegistered},
        {{true, 200, "-", 0, {}}, -3, 1, "-", ScoreReporter::NotRegistered},
        {{true, 200, "4294967296\n12", 0, {}}, -3, 1, "4294967296\n12", ScoreReporter::NotRegistered},
        {{true, 200, "0\n99999999999", 0, {}}, 0, 0, "0\n99999999999", ScoreReporter::Sent},
        {{false, 0, {}, 28, longError}, 28, 1, std::string(127, 'e'), ScoreReporter::NotRegistered},
        // An error number the dialog would read as a reply or a missing client.
        {{false, 0, {}, 0, "no reply"}, -3, 1, "no reply", ScoreReporter::NotRegistered},
        {{false, 0, {}, 3, "bad address"}, -3, 1, "bad address", ScoreReporter::NotRegistered},
        {{false, 0, {}, -1, "gone"}, -3, 1, "gone", ScoreReporter::NotRegistered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body.substr(0, 40) + c.reply.errorText.substr(0, 20));
        http.reply = c.reply;
        // Set again for each case because the one before may have overwritten it; the expected 1
        // means "left alone".
        report.newVersionId = 1;
        EXPECT_EQ(reporter->registerScore(report), c.returned);
        EXPECT_EQ(report.resultCode, c.resultCode);
        EXPECT_EQ(report.newVersionId, c.newVersionId);
        EXPECT_EQ(report.resultText, c.resultText);
    }
}

// A missing client gives NotBound and code -1, and the version number is not touched. The failure
// is not remembered: the same reporter sends as soon as the client is there.
TEST_F(ScoreReporting, AnUnavailableClientSendsNothingAndIsTriedAgain)
{
    http.isAvailable = false;
    report.newVersionId = 5;
    EXPECT_EQ(reporter->registerScore(report), ScoreReporter::NotBound);
    EXPECT_EQ(report.resultCode, -1);
    EXPECT_EQ(report.resultText, "Kunde inte hitta WinInet.dll");
    EXPECT_EQ(report.newVersionId, 5);
    EXPECT_TRUE(http.requests.empty());

    http.isAvailable = true;
    EXPECT_EQ(reporter->registerScore(report), ScoreReporter::Sent);
    EXPECT_EQ(http.requests.size(), 1u);
}

TEST(InternetBinding, BindsOnlyAnAvailableClient)
{
    FakeHttpClient http;
    InternetBinding binding(http);
    ScoreReport status;
    EXPECT_TRUE(binding.bind(status));
    EXPECT_TRUE(binding.bound());
    // Unbinding first means that the later bound() can be false only if the failed bind left it
    // so.
    binding.unbind();
    EXPECT_FALSE(binding.bound());
    http.isAvailable = false;
    EXPECT_FALSE(binding.bind(status));
    EXPECT_FALSE(binding.bound());
    EXPECT_EQ(status.resultCode, -1);
    EXPECT_EQ(status.resultText, "Kunde inte hitta WinInet.dll");
}

TEST(ScoreProtocol, ScramblesAndUnscrambles)
{
    using namespace std::string_view_literals;
    // Each byte is combined with its key byte by exclusive or and written as two hex digits: "0"
    // is 0x30, and with 0x56 that gives 66. Empty text stays empty.
    EXPECT_EQ(ScoreProtocol::scrambleField("", Key), "");
    EXPECT_EQ(ScoreProtocol::scrambleField("0", Key), "66");
    // The key starts again after eight bytes.
    EXPECT_EQ(ScoreProtocol::scrambleField("\0\0\0\0\0\0\0\0\0"sv, Key), "567642617237332156");

    // Runs through all 256 byte values, among them zero and those above 127, where a signed char
    // could spoil the hex digits.
    std::string every;
    for (int byte = 0; byte < 256; ++byte) {
        every += static_cast<char>(byte);
    }
    std::string back;
    ASSERT_TRUE(ScoreProtocol::unscrambleField(ScoreProtocol::scrambleField(every, Key), Key, back));
    EXPECT_EQ(back, every);
    ASSERT_TRUE(ScoreProtocol::unscrambleField("37182c", Key, back));
    EXPECT_EQ(back, "ann");
    // An odd number of digits, a letter past F, a space and an "x" are each refused, and the
    // output text keeps its old value. A lenient number parser could let the last two through.
    for (const char* bad : {"371", "37G1", "37 1", "0x"}) {
        back = "kept";
        EXPECT_FALSE(ScoreProtocol::unscrambleField(bad, Key, back)) << bad;
        EXPECT_EQ(back, "kept");
    }
}

TEST(ScoreProtocol, TrimsWhiteSpaceAtBothEnds)
{
    // Space, tab, carriage return and line feed are trimmed. Vertical tab and form feed stay, and
    // so does white space between other characters.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"0", "0"},
        {"\r\n 0\n12 \t", "0\n12"},
        {"a b", "a b"},
        {"\va\f", "\va\f"},
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_EQ(ScoreProtocol::trimText(text), trimmed) << text;
    }
}

// Changes one field at a time without renewing the checks that cover it, and expects verify to
// notice. Forms for a plain and a marked score both start out genuine.
TEST(ScoreProtocol, VerifiesGenuineReportsOnly)
{
    ScoreReport record = knownRecord();
    const ScoreProtocol::MachineFacts facts{
        1998, "CPU INTEL PENTIUM Ver 6.1 Build 0", 891568578, 3, "04030201-0605-4807-8A0B-0C0D0E0F1011"};
    const ReportForm plain = ScoreProtocol::formFor(record, 73, facts, Key);
    record.integrityFlag = 1;
    const ReportForm marked = ScoreProtocol::formFor(record, 73, facts, Key);
    EXPECT_EQ(ScoreProtocol::readScore(plain.score)->marked, false);
    EXPECT_EQ(ScoreProtocol::readScore(marked.score)->marked, true);
    EXPECT_EQ(ScoreProtocol::readScore(marked.score)->value, 1234);

    struct Case {
        const char* what;
        const ReportForm& form;
        std::function<void(ReportForm&)> edit;
        bool genuine;
    };
    // The score is compared as text, not just as a number: 01234 has the same value as 1234 but is
    // refused. Taking the X off a marked score fails as well, so the mark can't be dropped
    // unnoticed.
    const Case cases[] = {
        {"genuine", plain, [](ReportForm&) {}, true},
        {"genuine and marked", marked, [](ReportForm&) {}, true},
        {"score", plain, [](ReportForm& f) { f.score = std::string("9999"); }, false},
        {"score with a leading zero", plain, [](ReportForm& f) { f.score = std::string("01234"); }, false},
        {"login", plain, [](ReportForm& f) { f.login = std::string("bob@bar.example"); }, false},
        {"file size", plain, [](ReportForm& f) { f.fileSize = std::string("4"); }, false},
        {"checksum", plain, [](ReportForm& f) { f.checksum = std::string("1"); }, false},
        {"marked passed off as plain", marked, [](ReportForm& f) { f.score = std::string("1234"); }, false},
        {"another key", plain,
            [](ReportForm& f) {
                const FieldKey other{'o', 't', 'h', 'e', 'r', 'k', 'e', 'y'};
                // Here the check is renewed for the right score and login but under a different
                // key, so nothing but the key is wrong.
                f.loginCheck = ScoreProtocol::loginCheck(other, f.score, f.login);
            },
            false},
    };
    for (const Case& c : cases) {
        // Works on a copy, as several cases share the same plain or marked form.
        ReportForm form = c.form;
        c.edit(form);
        EXPECT_EQ(ScoreProtocol::verify(form, Key), c.genuine) << c.what;
        // What goes out comes back as it was.
        EXPECT_EQ(ScoreProtocol::parseBody(ScoreProtocol::buildBody(form, Key), Key), form) << c.what;
    }
}

TEST(ScoreProtocol, RefusesMalformedBodies)
{
    ReportForm form;
    form.gameId = "73";
    // A form that is empty but for the game number gives the shortest body with all the names. It
    // is accepted below, so a refusal of an altered body comes from the alteration.
    const std::string good = ScoreProtocol::buildBody(form, Key);
    ASSERT_EQ(good, "f1=&f2=73&f3=&f4=&f5=&f5b=&f6=&f7=&f8=&f9=&fa=&fb=&fc=&fd=&fe=&ff=&fg=&fh=&fi=");
    ASSERT_TRUE(ScoreProtocol::parseBody(good, Key));
    EXPECT_TRUE(ScoreProtocol::parseBody("fi=&" + good.substr(0, good.size() - 4), Key)); // any order
    // The cuts follow the lengths in the good body: its last four characters are "&fi=", its first
    // four are "f1=&", and "f2=73" takes up positions 4 to 8. 56 is the first key byte, so it
    // unscrambles to zero. In the last body the added characters are hex digits, which leaves its
    // length over MaxBodyBytes as a reason to refuse it.
    for (const std::string& body : {
             std::string(),
             good + "&f1=", // twice
             good + "&fj=", // unknown
             good + "&", // empty pair
             good.substr(0, good.size() - 4), // fi missing
             "f1=3&" + good.substr(4), // odd length
             "f1=ZZ&" + good.substr(4), // not hex
             "f1=56&" + good.substr(4), // a zero byte
             "f1&" + good.substr(4), // no '='
             good.substr(0, 4) + "f2=7x" + good.substr(9), // not a decimal
             good + std::string(ScoreProtocol::MaxBodyBytes, 'f'),
         }) {
        EXPECT_FALSE(ScoreProtocol::parseBody(body, Key)) << body.substr(0, 80);
    }
}

TEST_F(TempDirectory, FieldKeyComesFromItsSettingWhenThatIsEightBytes)
{
    DirectorySettingsStore store(root / "store");
    const std::string_view key = settings::GameKeyPath;
    // Nothing has been stored yet, and the key path has not even been opened; the default has to
    // come back all the same.
    EXPECT_EQ(ScoreProtocol::loadFieldKey(store), ScoreProtocol::DefaultFieldKey);
    ASSERT_TRUE(store.openKey(key));
    const std::pair<const char*, FieldKey> cases[] = {
        {"otherkey", {'o', 't', 'h', 'e', 'r', 'k', 'e', 'y'}},
        {"short", ScoreProtocol::DefaultFieldKey},
        {"muchtoolong", ScoreProtocol::DefaultFieldKey},
    };
    for (const auto& [text, expected] : cases) {
        // The added one stores the closing zero byte with the text, so "otherkey" takes nine bytes
        // in the store and still counts as an eight-byte key. Keys of 5 or 11 characters are not
        // padded or cut but give way to the default.
        std::vector<std::uint8_t> bytes(text, text + std::strlen(text) + 1);
        ASSERT_TRUE(store.write(key, "fieldKey", {SettingType::Text, bytes}));
        EXPECT_EQ(ScoreProtocol::loadFieldKey(store), expected) << text;
    }
}

TEST_F(TempDirectory, TimeOutsAreTakenUpToAMinute)
{
    struct Case {
        std::uint32_t stored, taken;
    };
    // Times are in milliseconds. A stored 0 stands for the default, 1 is taken as it is, and
    // whatever is above 60000 comes down to 60000, even the largest 32-bit number.
    const Case cases[] = {{0, 5000}, {1, 1}, {60000, 60000}, {60001, 60000}, {0xffffffffu, 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A folder for each case, so no value from the case before can be read.
        const auto folder = root / ("store" + std::to_string(c.stored));
        std::filesystem::create_directories(folder);
        DirectorySettingsStore store(folder);
        SettingsKey settings(store);
        ASSERT_TRUE(settings.open(settings::GameKeyPath));
        ASSERT_TRUE(settings.setNumber(settings::ConnectTimeout.name, c.stored));
        ASSERT_TRUE(settings.setNumber(settings::RequestTimeout.name, c.stored));
        ServiceHosts hosts;
        hosts.load(settings);
        EXPECT_EQ(hosts.connectTimeout, c.taken);
        // The two time-outs differ only in their defaults, 5000 for connecting and 20000 for the
        // whole request, which shows when 0 is stored.
        EXPECT_EQ(hosts.requestTimeout, c.stored == 0 ? 20000u : c.taken);
    }
}

TEST_F(TempDirectory, MachineIdIsCreatedOnceAndReadBack)
{
    std::string text;
    {
        // The first store and identity live in this inner block and are gone before the second
        // pair is made, so the same text can come back only through the folder.
        DirectorySettingsStore store(root / "store");
        PosixSystemInfo system;
        MachineIdentity machine{system};
        EXPECT_EQ(machine.machineIdText(), "00000000-0000-0000-0000-000000000000");
        machine.ensureMachineId(store);
        text = machine.machineIdText();
        const auto stored = store.read(settings::ComputerKeyPath, "ID");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->type, SettingType::Binary);
        EXPECT_EQ(stored->bytes, std::vector<std::uint8_t>(machine.machineId().begin(), machine.machineId().end()));
    }
    // Thirty-two hex digits and four hyphens. The length is asserted because the next lines index
    // into the text.
    ASSERT_EQ(text.size(), 36u);
    // Position 14 follows groups of eight and four digits with their hyphens, and so starts the
    // third group.
    EXPECT_EQ(text[14], '4') << text; // version 4
    // Position 19 starts the fourth group. Its top two bits are 10, which leaves the digits 8, 9,
    // A and B.
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << text;

    DirectorySettingsStore store(root / "store");
    PosixSystemInfo system;
    MachineIdentity again{system};
    again.ensureMachineId(store);
    EXPECT_EQ(again.machineIdText(), text);
}

TEST_F(TempDirectory, MachineIdOfAnotherSizeIsReplaced)
{
    DirectorySettingsStore store(root / "store");
    ASSERT_TRUE(store.openKey(settings::ComputerKeyPath));
    SettingValue tooLong = KnownId;
    // Seventeen bytes, one too many. Cutting the value to sixteen would give KnownId again, which
    // the comparison below rules out; a new identifier must be made and stored.
    tooLong.bytes.push_back(0x12);
    ASSERT_TRUE(store.write(settings::ComputerKeyPath, "ID", tooLong));
    PosixSystemInfo system;
    MachineIdentity machine{system};
    machine.ensureMachineId(store);
    const auto stored = store.read(settings::ComputerKeyPath, "ID");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes.size(), 16u);
    EXPECT_NE(stored->bytes, std::vector<std::uint8_t>(KnownId.bytes));
    EXPECT_EQ(stored->bytes, std::vector<std::uint8_t>(machine.machineId().begin(), machine.machineId().end()));
}

TEST_F(TempDirectory, MachineIdTextFollowsTheMemoryLayout)
{
    DirectorySettingsStore store(root / "store");
    ASSERT_TRUE(store.openKey(settings::ComputerKeyPath));
    // The first four bytes are read as one little-endian number, A1 B2 C3 D4 becoming D4C3B2A1,
    // the next two pairs likewise, and the last eight stay in order. This identifier lacks the
    // version and variant bits of a created one and is still taken unchanged.
    const SettingValue id{SettingType::Binary,
        {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18, 0x0A, 0x0B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71}};
    ASSERT_TRUE(store.write(settings::ComputerKeyPath, "ID", id));
    PosixSystemInfo system;
    MachineIdentity machine{system};
    machine.ensureMachineId(store);
    EXPECT_EQ(machine.machineIdText(), "D4C3B2A1-F6E5-1807-0A0B-2C3D4E5F6071");
}

TEST_F(TempDirectory, MachineIdWaitsForAKeyThatCanBeOpened)
{
    // This folder does not exist yet, so the key can't be opened. The identifier then stays all
    // zeros rather than being made up without being stored, as it would change at the next start.
    DirectorySettingsStore store(root / "later");
    PosixSystemInfo system;
    MachineIdentity machine{system};
    machine.ensureMachineId(store);
    EXPECT_EQ(machine.machineIdText(), "00000000-0000-0000-0000-000000000000");
    std::filesystem::create_directories(root / "later");
    // The same identity object tries again, so a failed first call must not count as done.
    machine.ensureMachineId(store);
    EXPECT_NE(machine.machineIdText(), "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(store.read(settings::ComputerKeyPath, "ID"));
}

TEST_F(TempDirectory, MachineIdComesFromTheSystemsRandomBytes)
{
    FixedSystem system;
    DirectorySettingsStore store(root / "store");
    MachineIdentity machine{system};
    machine.ensureMachineId(store);
    // Bytes F0 to FF, with the version (4) and the variant (10) set.
    EXPECT_EQ(machine.machineIdText(), "F3F2F1F0-F5F4-47F6-B8F9-FAFBFCFDFEFF");

    // Without random bytes there is no identifier, and none is stored.
    system.hasRandom = false;
    std::filesystem::create_directories(root / "other");
    DirectorySettingsStore other(root / "other");
    MachineIdentity none{system};
    none.ensureMachineId(other);
    EXPECT_EQ(none.machineIdText(), "00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(other.read(settings::ComputerId.keyPath, settings::ComputerId.name));
}

TEST(MachineIdentity, DescribesTheSystemItRunsOn)
{
    FixedSystem system;
    EXPECT_EQ(MachineIdentity::describeSystem(system), "CPU INTEL PENTIUM Ver 6.1 Build 0");
    // Without system names the text is still complete, with UNKNOWN for the processor and zeros
    // for the version.
    system.systemNames.reset();
    EXPECT_EQ(MachineIdentity::describeSystem(system), "CPU UNKNOWN Ver 0.0 Build 0");
}

TEST(MachineIdentity, DescribesTheSystem)
{
    // The release gives up to three numbers, each read up to the first character that is not a
    // digit: 6.8.12-arch1 gives build 12. A missing part counts as 0, and so does one that is too
    // large, while the parts after it are still read. A processor without a name of its own keeps
    // its version numbers.
    const std::array<const char*, 3> cases[] = {
        {"i386", "2.0.36", "CPU INTEL 386 Ver 2.0 Build 36"},
        {"i486", "2.2.19", "CPU INTEL 486 Ver 2.2 Build 19"},
        {"i586", "2.4", "CPU INTEL PENTIUM Ver 2.4 Build 0"},
        {"i686", "5.10.0-28-686-pae", "CPU INTEL PENTIUM Ver 5.10 Build 0"},
        {"x86_64", "6.1.0-18-amd64", "CPU INTEL PENTIUM Ver 6.1 Build 0"},
        {"x86_64", "6.8.12-arch1", "CPU INTEL PENTIUM Ver 6.8 Build 12"},
        {"mips", "4.19.0", "CPU MIPS R4000 Ver 4.19 Build 0"},
        {"mips64", "5.4.3", "CPU MIPS R4000 Ver 5.4 Build 3"},
        {"alpha", "2.6.1", "CPU ALPHA 21064 Ver 2.6 Build 1"},
        {"aarch64", "6.1.0-18-arm64", "CPU UNKNOWN Ver 6.1 Build 0"},
        {"riscv64", "", "CPU UNKNOWN Ver 0.0 Build 0"},
        {"x86_64", "99999999999.1.2", "CPU INTEL PENTIUM Ver 0.1 Build 2"},
    };
    for (const auto& [machine, release, text] : cases) {
        EXPECT_EQ(MachineIdentity::describeSystem(machine, release), text) << machine << " " << release;
    }
    EXPECT_EQ(MachineIdentity::formatSystem(586, 4, 0, 1381), "CPU INTEL PENTIUM Ver 4.0 Build 1381");
}

TEST(MachineIdentity, MeasuresCpuSpeedInClockReads)
{
    const std::pair<std::vector<std::int64_t>, std::int32_t> cases[] = {
        // Waits past 11, starts at 12, counts the reads until 14.
        {{10, 12, 12, 13, 13, 14}, 2},
        {{10, 10, 11, 12, 12, 12, 12, 12, 14}, 3},
        // The clock jumped past the second being counted.
        {{10, 12, 12, 14}, 0},
    };
    for (const auto& [readings, count] : cases) {
        ScriptedCalendar clock(readings);
        // The first two readings of the starting second are not counted. In the first case 12, 12,
        // 13, 13 come before 14, so four readings give 2; in the second, five readings of 12 give
        // 3.
        EXPECT_EQ(MachineIdentity::measureCpuSpeed(clock), count) << readings.size();
    }
    SteadyCalendar steady;
    // The first read gives 50, so counting starts at 52 and ends at 54. Seconds 52 and 53 take a
    // thousand reads each, and 2000 less the two uncounted ones is 1998.
    EXPECT_EQ(MachineIdentity::measureCpuSpeed(steady), 1998);
}

TEST_F(TempDirectory, ChecksumsTheProgramFile)
{
    std::string bytes;
    // The length is more than 16 bits can hold, and the bytes run through all 256 values, so both
    // a short size and a text-mode read would show.
    for (int i = 0; i < 70000; ++i) {
        bytes += static_cast<char>(i * 7);
    }
    const auto path = writeFile("program", bytes);
    PosixSystemInfo system;
    MachineIdentity machine{system};
    const auto expected = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    EXPECT_EQ(machine.checksumProgramFile(path), expected);
    EXPECT_EQ(machine.programFileSize(), 70000u);
    // The well-known check value of CRC-32 for these nine digits, which tests the result without
    // relying on the zlib call above.
    EXPECT_EQ(machine.checksumProgramFile(writeFile("check", "123456789")), 0xCBF43926u);
    // A missing file gives 0 for the checksum and must also set the size back to 0, or the 9 of
    // the file before would remain. A directory is treated the same way.
    EXPECT_EQ(machine.checksumProgramFile(root / "missing"), 0u);
    EXPECT_EQ(machine.programFileSize(), 0u);
    EXPECT_EQ(machine.checksumProgramFile(root), 0u);
    EXPECT_EQ(machine.programFileSize(), 0u);
    // The running test program stands in for a real program file. Its contents change with each
    // build, so no exact value can be expected.
    EXPECT_NE(machine.checksumProgramFile(system.programFile()), 0u);
    EXPECT_GT(machine.programFileSize(), 0u);
}

} // namespace
} // namespace velsker

#include "ports/qt/DesktopBrowser.h"
#include "ports/qt/SystemBrowserLauncher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include <string>
#include <vector>

namespace velsker {
namespace {

// Notes every launch instead of making it, and answers as scripted: a
// program not named is missing.
class RecordingLauncher : public BrowserLauncher {
public:
    struct Launch {
        QString program; // "default" for the toolkit's handler
        QStringList arguments;
        QString url;
    };

    bool openWithDefaultHandler(const QUrl& address) override
    {
        launches.push_back({"default", {}, QString::fromLatin1(address.toEncoded())});
        return defaultHandler;
    }
    LaunchResult startProgram(const QString& program, const QStringList& arguments) override
    {
        launches.push_back({program, arguments, QString()});
        return programs.value(program, LaunchResult::Missing);
    }

    bool defaultHandler = false;
    QMap<QString, LaunchResult> programs;
    std::vector<Launch> launches;
};

// Sets an environment variable for the scope, and puts back what it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

const std::vector<std::string> Hosts{"www.example.com", "redirect.example.org", "127.0.0.1"};
const std::string Address = "http://redirect.example.org/redirect.asp?gameid=73&button=highscore";

QStringList programs(const RecordingLauncher& launcher)
{
    QStringList names;
    for (const RecordingLauncher::Launch& launch : launcher.launches) {
        names.push_back(launch.program);
    }
    return names;
}

constexpr LaunchResult Missing = LaunchResult::Missing;
constexpr LaunchResult Failed = LaunchResult::Failed;
constexpr LaunchResult Started = LaunchResult::Started;

TEST(DesktopBrowserTest, TriesEachCandidateUntilOneTakesTheAddress)
{
    const ScopedVariable browserVariable("BROWSER", "");
    const QStringList all{"xdg-open", "sensible-browser", "x-www-browser", "firefox", "chromium"};
    struct Case {
        LaunchResult xdgOpen;
        bool defaultHandler;
        LaunchResult firefox;
        QStringList tried;
        bool opened;
    };
    const Case cases[] = {
        {Started, false, Started, {"xdg-open"}, true},
        // xdg-open found no handler: the next candidates, never the
        // toolkit's handler, which would only run xdg-open again.
        {Failed, true, Started, {"xdg-open", "sensible-browser", "x-www-browser", "firefox"}, true},
        {Failed, true, Failed, all, false},
        // Without xdg-open the toolkit's handler is tried in its place.
        {Missing, true, Started, {"xdg-open", "default"}, true},
        {Missing, false, Started, {"xdg-open", "default", "sensible-browser", "x-www-browser", "firefox"}, true},
        {Missing, false, Missing, {"xdg-open", "default", "sensible-browser", "x-www-browser", "firefox", "chromium"},
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tried.join(' ').toStdString());
        RecordingLauncher launcher;
        launcher.defaultHandler = c.defaultHandler;
        launcher.programs = {{"xdg-open", c.xdgOpen}, {"firefox", c.firefox}};
        DesktopBrowser browser(Hosts, launcher);
        EXPECT_EQ(browser.open(Address), c.opened);
        EXPECT_EQ(programs(launcher), c.tried);
    }
}

TEST(DesktopBrowserTest, TheBrowserVariableNamesProgramsToTryAfterTheDefault)
{
    const QString address = QString::fromStdString(Address);
    const ScopedVariable browserVariable("BROWSER", "lynx -dump %s:/opt/w3m:firefox::x-www-browser --new-tab");
    RecordingLauncher launcher;
    launcher.programs = {{"xdg-open", Failed}, {"lynx", Failed}, {"/opt/w3m", Failed}, {"firefox", Failed}};
    DesktopBrowser browser(Hosts, launcher);
    EXPECT_FALSE(browser.open(Address));
    // Each program once with the same arguments; "%s" is the address.
    EXPECT_EQ(programs(launcher),
        (QStringList{"xdg-open", "lynx", "/opt/w3m", "firefox", "x-www-browser", "sensible-browser", "x-www-browser",
            "chromium"}));
    ASSERT_EQ(launcher.launches.size(), 8u);
    EXPECT_EQ(launcher.launches[1].arguments, (QStringList{"-dump", address}));
    EXPECT_EQ(launcher.launches[2].arguments, QStringList{address});
    EXPECT_EQ(launcher.launches[4].arguments, (QStringList{"--new-tab", address}));
    EXPECT_EQ(launcher.launches[6].arguments, QStringList{address});
}

TEST(DesktopBrowserTest, PassesTheAddressAsOneArgumentAsItIs)
{
    // The toolkit's handler takes a URL, which Qt writes in its normal
    // form; the programs get the address as it was given.
    const ScopedVariable browserVariable("BROWSER", "");
    struct Case {
        std::string address, asUrl;
    };
    const Case cases[] = {
        {Address, Address},
        {"https://www.example.com/user/default.asp?computerid=%7B0A1B%7D&gameid=73&loginname=a%20b"
         "&loginpassword=p%26q%3Br&showable=1",
            "https://www.example.com/user/default.asp?computerid=%7B0A1B%7D&gameid=73&loginname=a%20b"
            "&loginpassword=p%26q%3Br&showable=1"},
        {"http://127.0.0.1:8073/sendgamefromgame.asp?computerid=%41&from=a%40b.se&to=c%27d",
            "http://127.0.0.1:8073/sendgamefromgame.asp?computerid=A&from=a%40b.se&to=c%27d"},
        {"http://WWW.Example.COM/Path/../x?q=1#top", "http://www.example.com/Path/../x?q=1#top"},
        {"HTTPS://www.example.com", "https://www.example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        RecordingLauncher launcher;
        DesktopBrowser browser(Hosts, launcher);
        EXPECT_FALSE(browser.open(c.address));
        ASSERT_EQ(launcher.launches.size(), 6u);
        EXPECT_EQ(launcher.launches[1].url.toStdString(), c.asUrl);
        for (std::size_t i : {0, 2, 3, 4, 5}) {
            EXPECT_EQ(launcher.launches[i].arguments, QStringList{QString::fromStdString(c.address)});
        }
    }
}

TEST(DesktopBrowserTest, LaunchesNothingForAnotherSchemeOrAForeignHost)
{
    const std::string addresses[] = {
        "",
        "file:///etc/passwd",
        "file://www.example.com/etc/passwd",
        "javascript:alert(1)",
        "javascript://www.example.com/%0Aalert(1)",
        "ftp://www.example.com/pub/",
        "mailto:someone@www.example.com",
        "www.example.com/user/",
        "//www.example.com/user/",
        "http://evil.example.net/",
        "http://www.example.com.evil.example.net/",
        "http://www.example.com./",
        "http://example.com/",
        "http://127.0.0.2/",
        "http://user@evil.example.net/",
        "http://www.example.com@evil.example.net/",
        "http://www.example.com:pass@evil.example.net/",
        "http://user@www.example.com/",
        "http://evil.example.net\\@www.example.com/",
        "http://www.example.com\\@evil.example.net/",
        "http:///www.example.com/",
        "http:www.example.com/",
        " http://www.example.com/",
        "-http://www.example.com/",
        "http://www.example.com/a b",
        "http://www.example.com/\r\nx",
        "http://www.example.com/\xe4",
        "http://www.%65xample.com/",
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        RecordingLauncher launcher;
        DesktopBrowser browser(Hosts, launcher);
        EXPECT_FALSE(browser.open(address));
        EXPECT_TRUE(launcher.launches.empty());
    }
}

TEST(DesktopBrowserTest, OpensOnlyTheHostsLastAllowed)
{
    RecordingLauncher launcher;
    launcher.programs = {{"xdg-open", Started}};
    DesktopBrowser browser({}, launcher);
    EXPECT_FALSE(browser.open(Address));
    browser.setAllowedHosts({"Redirect.Example.ORG"});
    EXPECT_TRUE(browser.open(Address));
    browser.setAllowedHosts({"www.example.com", ""});
    EXPECT_FALSE(browser.open(Address));
    EXPECT_FALSE(browser.open("http:///"));
    EXPECT_EQ(programs(launcher), QStringList{"xdg-open"});
}

// A folder of stand-in programs, the only one on the search path for the
// fixture's lifetime. Each program notes its arguments, one a line, in
// NAME.args, then does as it was written.
class FakePrograms : public testing::Test {
protected:
    void add(const QString& name, const QByteArray& then, bool executable = true)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\nPATH=/usr/bin:/bin\nexec "
                   ">/dev/null 2>&1\n" +
            then + "\n");
        file.close();
        file.setPermissions(
            executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner : QFile::ReadOwner | QFile::WriteOwner);
    }
    // The arguments the program was started with; none when it was not.
    std::optional<QStringList> arguments(const QString& name) const
    {
        QFile file(folder.filePath(name + ".args"));
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    // The stand-ins find their own tools on the system's path.
    ScopedVariable path{"PATH", QFile::encodeName(folder.path())};
    ScopedVariable browserVariable{"BROWSER", ""};
};

TEST_F(FakePrograms, ALaunchTakesTheProgramsExitStatusWithinTheWait)
{
    add("succeeds", "exit 0");
    add("fails", "exit 3");
    add("runs", "sleep 5");
    add("killed", "kill -9 $$");
    add("unrunnable", "exit 0", false);
    struct Case {
        const char* program;
        LaunchResult result;
        bool waits;
    };
    const Case cases[] = {
        {"succeeds", Started, false},
        {"fails", Failed, false},
        {"killed", Failed, false},
        {"runs", Started, true},
        {"unrunnable", Missing, false},
        {"velsker-no-such-browser", Missing, false},
    };
    SystemBrowserLauncher launcher(std::chrono::milliseconds(400));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(launcher.startProgram(c.program, {"http://www.example.com/"}), c.result);
        if (c.waits) {
            EXPECT_GE(timer.elapsed(), 400);
        }
        EXPECT_LT(timer.elapsed(), 2000);
    }
}

TEST_F(FakePrograms, AFailingDefaultHandlerHandsTheAddressOnToTheNextBrowser)
{
    const std::string address = "http://www.example.com/user/default.asp?loginname=a%20b&x=$(touch%20y)";
    add("xdg-open", "exit 3");
    add("sensible-browser", "exit 1");
    add("firefox", "exit 0");
    add("chromium", "exit 0");
    SystemBrowserLauncher launcher(std::chrono::milliseconds(400));
    DesktopBrowser browser(Hosts, launcher);
    EXPECT_TRUE(browser.open(address));
    const QStringList one{QString::fromStdString(address)};
    EXPECT_EQ(arguments("xdg-open"), one);
    EXPECT_EQ(arguments("sensible-browser"), one);
    EXPECT_EQ(arguments("firefox"), one);
    EXPECT_EQ(arguments("chromium"), std::nullopt);
}

TEST_F(FakePrograms, NoBrowserThatTakesTheAddressIsAFailure)
{
    add("xdg-open", "exit 4");
    add("x-www-browser", "exit 1");
    add("firefox", "echo 'Running as root without --no-sandbox is not supported' >&2; exit 1");
    SystemBrowserLauncher launcher(std::chrono::milliseconds(400));
    DesktopBrowser browser(Hosts, launcher);
    EXPECT_FALSE(browser.open(Address));
    EXPECT_TRUE(arguments("firefox"));
}

TEST_F(FakePrograms, ALauncherStillRunningAfterTheWaitHasTakenTheAddress)
{
    add("xdg-open", "sleep 3");
    add("firefox", "exit 0");
    SystemBrowserLauncher launcher(std::chrono::milliseconds(300));
    DesktopBrowser browser(Hosts, launcher);
    EXPECT_TRUE(browser.open(Address));
    EXPECT_EQ(arguments("firefox"), std::nullopt);
}

} // namespace
} // namespace velsker

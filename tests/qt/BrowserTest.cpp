#include "platform/qt/DesktopBrowser.h"
#include "platform/qt/SystemBrowserLauncher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velsker {
namespace {

// Notes every launch instead of making it, and answers as scripted.
class RecordingLauncher : public BrowserLauncher {
public:
    struct Launch {
        QString program; // empty for the default handler
        QStringList arguments;
        QString url;
    };

    bool openWithDefaultHandler(const QUrl& address) override
    {
        launches.push_back({QString(), {}, QString::fromLatin1(address.toEncoded())});
        return defaultHandler;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        launches.push_back({program, arguments, QString()});
        return program == "firefox" ? firefox : program == "chromium" ? chromium : false;
    }

    bool defaultHandler = true;
    bool firefox = true;
    bool chromium = true;
    std::vector<Launch> launches;
};

const std::vector<std::string> Hosts{"www.example.com", "redirect.example.org", "127.0.0.1"};
const std::string Address = "http://redirect.example.org/redirect.asp?gameid=73&button=highscore";

QStringList programs(const RecordingLauncher& launcher)
{
    QStringList names;
    for (const RecordingLauncher::Launch& launch : launcher.launches) {
        names.push_back(launch.program.isEmpty() ? "default" : launch.program);
    }
    return names;
}

TEST(DesktopBrowserTest, TriesTheDefaultHandlerFirstAndTheProgramsOnlyWhenItFails)
{
    struct Case {
        bool defaultHandler, firefox, chromium;
        QStringList tried;
        bool opened;
    };
    const Case cases[] = {
        {true, true, true, {"default"}, true},
        {true, false, false, {"default"}, true},
        {false, true, true, {"default", "firefox"}, true},
        {false, true, false, {"default", "firefox"}, true},
        {false, false, true, {"default", "firefox", "chromium"}, true},
        {false, false, false, {"default", "firefox", "chromium"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tried.join(' ').toStdString());
        RecordingLauncher launcher;
        launcher.defaultHandler = c.defaultHandler;
        launcher.firefox = c.firefox;
        launcher.chromium = c.chromium;
        DesktopBrowser browser(Hosts, launcher);
        EXPECT_EQ(browser.open(Address), c.opened);
        EXPECT_EQ(programs(launcher), c.tried);
    }
}

TEST(DesktopBrowserTest, PassesTheAddressAsOneArgumentAsItIs)
{
    // The default handler takes a URL, which Qt writes in its normal form;
    // the programs get the address as it was given.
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
        launcher.defaultHandler = false;
        launcher.firefox = false;
        launcher.chromium = false;
        DesktopBrowser browser(Hosts, launcher);
        EXPECT_FALSE(browser.open(c.address));
        ASSERT_EQ(launcher.launches.size(), 3u);
        EXPECT_EQ(launcher.launches[0].url.toStdString(), c.asUrl);
        for (std::size_t i = 1; i < 3; ++i) {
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
        launcher.defaultHandler = false;
        DesktopBrowser browser(Hosts, launcher);
        EXPECT_FALSE(browser.open(address));
        EXPECT_TRUE(launcher.launches.empty());
    }
}

TEST(DesktopBrowserTest, OpensOnlyTheHostsLastAllowed)
{
    RecordingLauncher launcher;
    DesktopBrowser browser({}, launcher);
    EXPECT_FALSE(browser.open(Address));
    browser.setAllowedHosts({"Redirect.Example.ORG"});
    EXPECT_TRUE(browser.open(Address));
    browser.setAllowedHosts({"www.example.com", ""});
    EXPECT_FALSE(browser.open(Address));
    EXPECT_FALSE(browser.open("http:///"));
    EXPECT_EQ(programs(launcher), QStringList{"default"});
}

TEST(SystemBrowserLauncherTest, StartsOnlyAProgramFoundOnTheSearchPath)
{
    SystemBrowserLauncher launcher;
    EXPECT_FALSE(launcher.startProgram("velsker-no-such-browser", {"http://www.example.com/"}));
    EXPECT_TRUE(launcher.startProgram("true", {"http://www.example.com/"}));
}

} // namespace
} // namespace velsker

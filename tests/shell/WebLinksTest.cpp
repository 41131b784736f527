/*
 * Checks how host settings and web addresses are parsed and escaped. ServiceHost::parse turns a
 * setting's text into scheme, name and port or rejects it, and origin() writes the result back as
 * an address. WebLinks escapes typed values for a query and brings whole addresses into one form.
 */
#include "shell/WebLinks.h"
#include "settings/SettingsTable.h"
#include "shell/ServiceHosts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velsker {
namespace {

TEST(ServiceHostTest, HostsTakeASchemeAndAPortAndNothingElse)
{
    struct Case {
        const char* text;
        std::optional<ServiceHost> host;
        const char* origin;
    };
    // A missing scheme means http, and a missing port means 80 for http or 443 for https. origin()
    // leaves the port out only when it is the scheme's own: https with 80 keeps ":80". Ports 0 and
    // 65536 lie just outside the accepted range.
    for (const Case& c : {
             Case{"scores.example.org", ServiceHost{"http", "scores.example.org", 80}, "http://scores.example.org"},
             Case{"127.0.0.1:8073", ServiceHost{"http", "127.0.0.1", 8073}, "http://127.0.0.1:8073"},
             Case{"https://www.example.org", ServiceHost{"https", "www.example.org", 443}, "https://www.example.org"},
             Case{"https://www.example.org:80", ServiceHost{"https", "www.example.org", 80},
                 "https://www.example.org:80"},
             Case{"ftp://www.example.org", std::nullopt, ""},
             Case{"www.example.org/path", std::nullopt, ""},
             Case{"evil.example@www.example.org", std::nullopt, ""},
             Case{"host:0", std::nullopt, ""},
             Case{"host:65536", std::nullopt, ""},
             Case{"host:80x", std::nullopt, ""},
             Case{"", std::nullopt, ""},
             Case{".host", std::nullopt, ""},
         }) {
        const auto host = ServiceHost::parse(c.text);
        EXPECT_EQ(host, c.host) << c.text;
        // Rejected texts have no origin to compare.
        if (host) {
            EXPECT_EQ(host->origin(), c.origin) << c.text;
        }
    }
}

TEST(ServiceHostTest, TheDefaultsAreTheSettingsTables)
{
    const ServiceHosts hosts;
    EXPECT_EQ(ServiceHost::parse(settings::RedirectHost.defaultValue), hosts.redirect);
    EXPECT_EQ(ServiceHost::parse(settings::WebSiteHost.defaultValue), hosts.webSite);
    EXPECT_EQ(ServiceHost::parse(settings::ScoreServerHost.defaultValue), hosts.scoreServer);
}

TEST(WebLinksTest, TypedValuesCannotAddOrCutParameters)
{
    // A raw & would begin another parameter and a raw # would cut the query off, so both are
    // escaped, as are the space and the @.
    EXPECT_EQ(WebLinks::queryValue("me&you#x y@z.de"), "me%26you%23x%20y%40z.de");
    EXPECT_EQ(WebLinks::queryValue("\xe4"), "%E4");
    struct Case {
        const char* address;
        const char* canonical;
    };
    // Here ? and = keep their meaning and stay, while the space and bytes above 0x7F are escaped.
    // An address that is not accepted gives an empty text.
    for (const Case& c : {Case{"http://127.0.0.1:8073/a b?x=1", "http://127.0.0.1:8073/a%20b?x=1"},
             Case{"http://host/p?x=\xc3\xa4", "http://host/p?x=%c3%a4"}, Case{"not an address", ""},
             Case{"javascript:alert(1)", ""}}) {
        EXPECT_EQ(WebLinks::canonical(c.address), c.canonical) << c.address;
    }
}

} // namespace
} // namespace velsker

#include "online/ServiceHosts.h"
#include "settings/SettingsTable.h"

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

} // namespace
} // namespace velsker

#pragma once
// Where the three online services are: the redirect service, the web site
// and the score server, each a host with an optional scheme (http by
// default, https accepted) and port, and how long a request may take. The
// defaults point at the reference service on this machine, which plays all
// three roles on one port. A site sets its own as the text settings
// "redirectHost", "webSiteHost" and "scoreServerHost" ("host", "host:port",
// "https://host[:port]") and the numbers "connectTimeout" and
// "requestTimeout" (milliseconds, at most 60 s). A value that is not such a host is
// ignored, so a setting cannot turn an address into something else.

#include "platform/HttpClient.h"
#include "settings/SettingsTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velsker {

class SettingsKey;

struct ServiceHost {
    std::string scheme = "http";
    std::string host;
    std::uint16_t port = 80;

    // "host", "host:port", "http://host[:port]" or "https://host[:port]";
    // a host is letters, digits, '-' and '.', or a dotted IPv4 address.
    static std::optional<ServiceHost> parse(std::string_view text);
    // "scheme://host", with ":port" when it is not the scheme's default.
    std::string origin() const;
    bool operator==(const ServiceHost&) const = default;
};

struct ServiceHosts {
    static constexpr std::uint16_t ReferencePort = 8073;
    // The longest either time-out may be set to.
    static constexpr std::uint32_t MaxTimeoutMilliseconds = 60000;

    ServiceHost redirect{"http", "127.0.0.1", ReferencePort};
    ServiceHost webSite{"http", "127.0.0.1", ReferencePort};
    ServiceHost scoreServer{"http", "127.0.0.1", ReferencePort};
    // The settings table documents the same defaults.
    static_assert(settings::ConnectTimeout.defaultNumber() == HttpClientRequest::DefaultConnectTimeoutMilliseconds);
    static_assert(settings::RequestTimeout.defaultNumber() == HttpClientRequest::DefaultTotalTimeoutMilliseconds);
    std::uint32_t connectTimeout = HttpClientRequest::DefaultConnectTimeoutMilliseconds;
    std::uint32_t requestTimeout = HttpClientRequest::DefaultTotalTimeoutMilliseconds;

    // Takes every valid setting; the others keep their values.
    void load(SettingsKey& settings);
    // Whether an address's scheme, host and port are one of the three.
    bool serves(std::string_view scheme, std::string_view host, std::uint16_t port) const;
};

} // namespace velsker

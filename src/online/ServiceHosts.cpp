/*
 * Turns host settings into scheme, host and port, and tests addresses against the configured
 * services. Loading passes each text through ServiceHost::parse, and only a complete success
 * replaces a host, so a rejected setting leaves the earlier one whole.
 */
#include "online/ServiceHosts.h"

#include "settings/SettingsKey.h"
#include "settings/SettingsTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velsker {

namespace {

bool isHostName(std::string_view name)
{
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-' || name.back() == '.') {
        return false;
    }
    for (const char c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold for bytes from 0x80 up. Since '/', '?' and '@' fail here, "host/path" is
        // refused.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

constexpr std::uint16_t defaultPort(std::string_view scheme)
{
    return scheme == "https" ? 443 : 80;
}

} // namespace

std::optional<ServiceHost> ServiceHost::parse(std::string_view text)
{
    ServiceHost result;
    if (const auto scheme = text.find("://"); scheme != std::string_view::npos) {
        result.scheme = std::string(text.substr(0, scheme));
        if (result.scheme != "http" && result.scheme != "https") {
            return std::nullopt;
        }
        text.remove_prefix(scheme + 3);
    }
    result.port = defaultPort(result.scheme);
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        const std::string_view digits = text.substr(colon + 1);
        unsigned port = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // The number must use up all the text after the colon: "80x" stops early and an empty port
        // gives an error. The range is checked while the value is still unsigned, before the
        // narrowing to 16 bits, so 65536 is refused rather than becoming 0.
        if (error != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535) {
            return std::nullopt;
        }
        result.port = static_cast<std::uint16_t>(port);
        text = text.substr(0, colon);
    }
    if (!isHostName(text)) {
        return std::nullopt;
    }
    result.host = std::string(text);
    return result;
}

std::string ServiceHost::origin() const
{
    std::string out = scheme + "://" + host;
    if (port != defaultPort(scheme)) {
        out += ':' + std::to_string(port);
    }
    return out;
}

void ServiceHosts::load(SettingsKey& settings)
{
    const auto take = [&](std::string_view name, ServiceHost& host) {
        if (const auto value = settings.getText(name)) {
            if (const auto parsed = ServiceHost::parse(*value)) {
                host = *parsed;
            }
        }
    };
    take(settings::RedirectHost.name, redirect);
    take(settings::WebSiteHost.name, webSite);
    take(settings::ScoreServerHost.name, scoreServer);
    // A time-out longer than a player would wait for a form is cut to the
    // longest one; 0 keeps the value (a time-out of 0 would be none at all).
    const auto timeout = [&](std::string_view name, std::uint32_t& value) {
        if (const std::uint32_t number = settings.getNumber(name); number > 0) {
            value = std::min(number, MaxTimeoutMilliseconds);
        }
    };
    timeout(settings::ConnectTimeout.name, connectTimeout);
    timeout(settings::RequestTimeout.name, requestTimeout);
}

bool ServiceHosts::serves(std::string_view scheme, std::string_view host, std::uint16_t port) const
{
    for (const ServiceHost* h : {&redirect, &webSite, &scoreServer}) {
        // All three parts must match exactly, letter case included; the same host on another port
        // does not count.
        if (h->scheme == scheme && h->host == host && h->port == port) {
            return true;
        }
    }
    return false;
}

} // namespace velsker

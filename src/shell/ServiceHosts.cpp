/*
 * Replaces the default service hosts with settings that pass a check by characters and lengths.
 */
#include "shell/ServiceHosts.h"

#include "shell/SettingsKey.h"

#include <cctype>

namespace velsker {

bool ServiceHosts::isHostName(std::string_view text)
{
    // Splits at the first colon; a second one lands in the port, so "a:1:2" fails the digit test.
    const auto colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-') {
        return false;
    }
    for (const char c : name) {
        // The cast matters: isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') {
            return false;
        }
    }
    if (colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        // Reached only with a colon, so "host:" is refused rather than read as no port.
        if (port.empty() || port.size() > 5) {
            return false;
        }
        for (const char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                return false;
            }
        }
    }
    return true;
}

void ServiceHosts::load(SettingsKey& settings)
{
    const auto take = [&](std::string_view name, std::string& host) {
        if (const auto value = settings.getText(name); value && isHostName(*value)) {
            host = *value;
        }
    };
    take("redirectHost", redirect);
    take("webSiteHost", webSite);
    take("scoreServerHost", scoreServer);
}

} // namespace velsker

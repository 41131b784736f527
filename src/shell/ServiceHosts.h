#pragma once
// The host names of the three online services. The defaults are
// placeholders under the reserved .example domain; a site sets the real
// ones as the text settings "redirectHost", "webSiteHost" and
// "scoreServerHost" in the program's settings key. A value that is not a
// plain host name (letters, digits, '-', '.', an optional ":port") is
// ignored, so a setting cannot turn an address into something else.

#include <string>
#include <string_view>

namespace velsker {

class SettingsKey;

struct ServiceHosts {
    std::string redirect = "redirect.vembo.example";
    std::string webSite = "www.vembo.example";
    std::string scoreServer = "scores.vembo.example";

    static bool isHostName(std::string_view text);
    // Takes every valid host setting; the others keep their values.
    void load(SettingsKey& settings);
};

} // namespace velsker

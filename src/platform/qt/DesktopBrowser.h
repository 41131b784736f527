#pragma once
// Hands a web address to the user's browser: first the desktop's default
// handler for web addresses, then two browser programs by name. Only http
// and https addresses on the allowed hosts (the game's own services) are
// handed over; any other address starts nothing.

#include "platform/Browser.h"
#include "platform/qt/SystemBrowserLauncher.h"

#include <QSet>
#include <QString>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velsker {

class DesktopBrowser : public Browser {
public:
    // Tried in this order when the default handler fails. The game tried two
    // browsers by name on its first platform; these two, commonly installed
    // on Linux desktops, stand in for them.
    static constexpr std::array<std::string_view, 2> FallbackPrograms{"firefox", "chromium"};

    // On the running desktop.
    explicit DesktopBrowser(const std::vector<std::string>& allowedHosts = {});
    // Through another launcher, which must outlive the browser.
    DesktopBrowser(const std::vector<std::string>& allowedHosts, BrowserLauncher& launcher);

    // Host names, compared without regard to case.
    void setAllowedHosts(const std::vector<std::string>& hosts);

    bool open(std::string_view address) override;

private:
    // The address as a URL, or an empty one when it may not be handed over.
    QUrl acceptable(std::string_view address) const;

    SystemBrowserLauncher system_;
    BrowserLauncher& launcher_;
    QSet<QString> allowedHosts_;
};

} // namespace velsker

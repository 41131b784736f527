#pragma once
// Hands a web address to the user's browser: first the desktop's default
// handler for web addresses (xdg-open, or the toolkit's handler where that
// is not installed), then the programs the BROWSER variable names, then
// browser programs by name, until one takes the address: a program that
// ends at once with a failure does not, and the next is tried. Only http
// and https addresses on the allowed hosts (the game's own services) are
// handed over; any other address starts nothing.

#include "platform/Browser.h"
#include "ports/qt/SystemBrowserLauncher.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velsker {

class DesktopBrowser : public Browser {
public:
    // The desktop's launcher for web addresses.
    static constexpr std::string_view DefaultHandler = "xdg-open";
    // Tried in this order after it and the BROWSER variable's programs. The
    // game tried two browsers by name on its first platform; Debian's
    // choices of the system's browser and two common browsers stand in.
    static constexpr std::array<std::string_view, 4> FallbackPrograms{
        "sensible-browser", "x-www-browser", "firefox", "chromium"};

    // On the running desktop.
    explicit DesktopBrowser(const std::vector<std::string>& allowedHosts = {});
    // Through another launcher, which must outlive the browser.
    DesktopBrowser(const std::vector<std::string>& allowedHosts, BrowserLauncher& launcher);

    // Host names, compared without regard to case.
    void setAllowedHosts(const std::vector<std::string>& hosts);

    bool open(std::string_view address) override;

private:
    struct Candidate {
        QString program;
        QStringList arguments;
        bool operator==(const Candidate&) const = default;
    };
    // The programs to try, in order, with their arguments.
    static std::vector<Candidate> candidates(const QString& address);

    // The address as a URL, or an empty one when it may not be handed over.
    QUrl acceptable(std::string_view address) const;

    SystemBrowserLauncher system_;
    BrowserLauncher& launcher_;
    QSet<QString> allowedHosts_;
};

} // namespace velsker

#include "platform/qt/DesktopBrowser.h"

#include <algorithm>

namespace velsker {

DesktopBrowser::DesktopBrowser(const std::vector<std::string>& allowedHosts)
    : launcher_(system_)
{
    setAllowedHosts(allowedHosts);
}

DesktopBrowser::DesktopBrowser(const std::vector<std::string>& allowedHosts, BrowserLauncher& launcher)
    : launcher_(launcher)
{
    setAllowedHosts(allowedHosts);
}

void DesktopBrowser::setAllowedHosts(const std::vector<std::string>& hosts)
{
    allowedHosts_.clear();
    for (const std::string& host : hosts) {
        if (host.empty()) {
            continue;
        }
        allowedHosts_.insert(QString::fromStdString(host).toLower());
    }
}

QUrl DesktopBrowser::acceptable(std::string_view address) const
{
    // A canonical address is visible ASCII through and through; anything
    // else (spaces, line ends, unescaped letters) is refused rather than
    // guessed at.
    const bool visible =
        !address.empty() && std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < '\x7f'; });
    if (!visible) {
        return {};
    }
    const QUrl url =
        QUrl::fromEncoded(QByteArray(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The game's addresses carry no user name; one would only make a
    // foreign host look like an allowed one.
    if (!url.isValid() || (scheme != "http" && scheme != "https") || !url.userInfo().isEmpty() ||
        !allowedHosts_.contains(url.host().toLower())) {
        return {};
    }
    return url;
}

bool DesktopBrowser::open(std::string_view address)
{
    const QUrl url = acceptable(address);
    if (url.isEmpty()) {
        return false;
    }
    if (launcher_.openWithDefaultHandler(url)) {
        return true;
    }
    // The address goes to the program as one argument, as it was given.
    const QStringList arguments{QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size()))};
    return std::any_of(FallbackPrograms.begin(), FallbackPrograms.end(), [&](std::string_view program) {
        return launcher_.startProgram(
            QString::fromLatin1(program.data(), static_cast<qsizetype>(program.size())), arguments);
    });
}

} // namespace velsker

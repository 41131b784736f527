#include "ports/qt/DesktopBrowser.h"

#include <QProcess>

#include <algorithm>
#include <utility>

namespace velsker {

namespace {

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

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

std::vector<DesktopBrowser::Candidate> DesktopBrowser::candidates(const QString& address)
{
    std::vector<Candidate> list{{latin1(DefaultHandler), {address}}};
    // The user's own choice: programs separated by ':', each with its
    // arguments, "%s" standing for the address (at the end when absent).
    for (const QString& entry : qEnvironmentVariable("BROWSER").split(u':', Qt::SkipEmptyParts)) {
        QStringList words = QProcess::splitCommand(entry);
        if (words.isEmpty()) {
            continue;
        }
        Candidate candidate{words.takeFirst(), {}};
        bool placed = false;
        for (const QString& word : words) {
            placed = placed || word == u"%s";
            candidate.arguments.push_back(word == u"%s" ? address : word);
        }
        if (!placed) {
            candidate.arguments.push_back(address);
        }
        list.push_back(std::move(candidate));
    }
    for (std::string_view program : FallbackPrograms) {
        list.push_back({latin1(program), {address}});
    }
    return list;
}

bool DesktopBrowser::open(std::string_view address)
{
    const QUrl url = acceptable(address);
    if (url.isEmpty()) {
        return false;
    }
    // The address goes to each program as one argument, as it was given.
    const std::vector<Candidate> list = candidates(latin1(address));
    std::vector<Candidate> tried;
    for (const Candidate& candidate : list) {
        if (std::find(tried.begin(), tried.end(), candidate) != tried.end()) {
            continue;
        }
        tried.push_back(candidate);
        switch (launcher_.startProgram(candidate.program, candidate.arguments)) {
        case LaunchResult::Started: return true;
        case LaunchResult::Failed: break;
        case LaunchResult::Missing:
            // Without the desktop's own launcher the toolkit's handler may
            // still reach a browser (through a sandbox's portal, say). With
            // it, the toolkit would only run the launcher again, unseen.
            if (&candidate == &list.front() && launcher_.openWithDefaultHandler(url)) {
                return true;
            }
            break;
        }
    }
    return false;
}

} // namespace velsker

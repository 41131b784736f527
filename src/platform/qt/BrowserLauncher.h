#pragma once
// The steps by which a web address reaches a browser: the desktop's default
// handler for web addresses, or a browser program started by name. Split
// off so that tests can see what would have been started.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace velsker {

class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // Hands the address to the desktop's default handler; false when none
    // could be started.
    virtual bool openWithDefaultHandler(const QUrl& address) = 0;
    // Starts the program, looked up by name on the search path, on its own
    // (the program does not wait for it) with these arguments and without a
    // shell; false when it is not found or does not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

} // namespace velsker

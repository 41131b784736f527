#pragma once
// The steps by which a web address reaches a browser: the desktop's default
// handler for web addresses, or a browser program started by name. Split
// off so that tests can see what would have been started.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>

namespace velsker {

// How starting a program went.
enum class LaunchResult : std::uint8_t {
    Missing, // not on the search path
    Failed, // could not be started, or ended at once with a failure
    Started, // ended at once with success, or is still running
};

class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // Hands the address to the toolkit's default handler; false when none
    // could be started.
    virtual bool openWithDefaultHandler(const QUrl& address) = 0;
    // Starts the program, looked up by name on the search path, with these
    // arguments and without a shell, and waits a moment for it to end: a
    // program that ends within the wait has failed unless its status is 0;
    // one still running after it has taken the address (a browser runs on
    // its own, the program does not wait for it).
    virtual LaunchResult startProgram(const QString& program, const QStringList& arguments) = 0;
};

} // namespace velsker

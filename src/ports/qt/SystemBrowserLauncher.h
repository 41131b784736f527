#pragma once
// The launch steps on the running desktop: Qt's default handler, and
// programs spawned directly (no shell) whose exit status is waited for a
// moment. A program still running after the wait is left to run; it is
// reaped by a later launch once it has ended.

#include "ports/qt/BrowserLauncher.h"

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace velsker {

class SystemBrowserLauncher : public BrowserLauncher {
public:
    // About a second: long enough for a launcher such as xdg-open to find
    // no handler and say so, short enough not to hold the game up.
    static constexpr std::chrono::milliseconds DefaultWait{1000};

    explicit SystemBrowserLauncher(std::chrono::milliseconds wait = DefaultWait);

    bool openWithDefaultHandler(const QUrl& address) override;
    LaunchResult startProgram(const QString& program, const QStringList& arguments) override;

private:
    // Collects the programs left running by earlier launches that have
    // ended since.
    void reapEnded();

    std::chrono::milliseconds wait_;
    std::vector<pid_t> running_;
};

} // namespace velsker

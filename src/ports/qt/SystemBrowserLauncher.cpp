/*
 * Opens an address through Qt, or spawns a named program and judges its first moments.
 * startProgram polls the child until it exits or the wait runs out; a child that outlasts the wait
 * goes into running_, which the next startProgram sweeps first. Nothing locks running_, so calls
 * on one object must not overlap.
 */
#include "ports/qt/SystemBrowserLauncher.h"

#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>

extern char** environ;

namespace velsker {

SystemBrowserLauncher::SystemBrowserLauncher(std::chrono::milliseconds wait)
    : wait_(wait)
{
}

bool SystemBrowserLauncher::openWithDefaultHandler(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

LaunchResult SystemBrowserLauncher::startProgram(const QString& program, const QStringList& arguments)
{
    reapEnded();
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        return LaunchResult::Missing;
    }
    const QByteArray file = QFile::encodeName(path);
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString& argument : arguments) {
        texts.push_back(argument.toLocal8Bit());
    }
    // argv borrows the buffers in texts, so texts must stay alive and unchanged until the spawn
    // returns.
    std::vector<char*> argv;
    for (QByteArray& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, file.constData(), nullptr, nullptr, argv.data(), environ) != 0) {
        return LaunchResult::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait_;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            // Only exit code 0 counts as started: an exit with 3, or death by a signal, is Failed.
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? LaunchResult::Started : LaunchResult::Failed;
        }
        if (ended < 0) {
            return LaunchResult::Started; // reaped elsewhere: its status is not ours to know
        }
        // Tested after the poll, so even a wait of zero looks at the child once.
        if (std::chrono::steady_clock::now() >= deadline) {
            running_.push_back(pid);
            return LaunchResult::Started;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SystemBrowserLauncher::reapEnded()
{
    std::erase_if(running_, [](pid_t pid) {
        int status = 0;
        // 0 means still running, so the pid stays; its own pid or -1 (no longer our child) removes
        // it.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

} // namespace velsker

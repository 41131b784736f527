/*
 * Starts a browser through Qt, reporting only whether the launch worked, not whether a page
 * opened.
 */
#include "platform/qt/SystemBrowserLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace velsker {

bool SystemBrowserLauncher::openWithDefaultHandler(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

bool SystemBrowserLauncher::startProgram(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    // A program that is not found gives false; a started one outlives the game.
    return !path.isEmpty() && QProcess::startDetached(path, arguments);
}

} // namespace velsker

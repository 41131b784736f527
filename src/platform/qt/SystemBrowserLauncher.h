#pragma once
// The launch steps on the running desktop: Qt's default handler (xdg-open
// on Linux) and detached processes.

#include "platform/qt/BrowserLauncher.h"

namespace velsker {

class SystemBrowserLauncher : public BrowserLauncher {
public:
    bool openWithDefaultHandler(const QUrl& address) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};

} // namespace velsker

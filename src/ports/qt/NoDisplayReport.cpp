#include "ports/qt/NoDisplayReport.h"

#include "platform/TerminalText.h"

#include <QByteArray>
#include <QMessageLogContext>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace velsker {

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

// The handler is a plain function, so what it needs is kept here; one
// report lives at a time.
std::mutex heldMutex;
QtMessageHandler previousHandler = nullptr;
const char* reportingProgram = "";
std::vector<HeldMessage> held;

// The line printed: the toolkit's reason (empty when it gave none) or what
// the environment lacks. The reason quotes the display's name as the
// environment gave it, so its control bytes are escaped.
std::string lineFor(
    const char* programName, const QString& reason, const QString& display, const QString& waylandDisplay)
{
    std::string why = reason.trimmed().toStdString();
    if (display.isEmpty() && waylandDisplay.isEmpty()) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else if (why.empty()) {
        why = "the window system could not be opened";
    }
    return std::string(programName) + ": no display: " + TerminalText::escape(why) + " (try --headless)";
}

} // namespace

NoDisplayReport::NoDisplayReport(const char* programName)
{
    const std::lock_guard lock(heldMutex);
    reportingProgram = programName;
    held.clear();
    previousHandler = qInstallMessageHandler(&NoDisplayReport::handle);
}

NoDisplayReport::~NoDisplayReport()
{
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldMutex);
        qInstallMessageHandler(previousHandler);
        messages.swap(held);
    }
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
}

void NoDisplayReport::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string category = context.category ? context.category : "";
    const std::unique_lock lock(heldMutex);
    if (type != QtFatalMsg) {
        held.push_back({type, category, message});
        return;
    }
    // The toolkit's fatal message at this point is that no platform could
    // be opened; its reason came before, from the platform's own category.
    QString reason;
    for (const HeldMessage& m : held) {
        if (m.category.rfind("qt.qpa.", 0) == 0 && m.category != "qt.qpa.plugin") {
            reason = m.text;
            break;
        }
    }
    const std::string text =
        lineFor(reportingProgram, reason, qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::_Exit(NoDisplayStatus);
}

} // namespace velsker

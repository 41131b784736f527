#pragma once
// Opening the toolkit without a display that answers (a DISPLAY no X server
// serves, no display at all) ends in the toolkit's fatal message and an
// abort. While an object of this class lives, around the construction of
// the application object, that failure is caught instead: the program says
// in one line on the error stream that there is no display and why, and
// exits with NoDisplayStatus, which scripts can tell from a crash. It costs
// the start nothing, as it only listens to the toolkit's messages; those
// that come while it lives are held and passed on when it goes.

#include <QString>
#include <QtGlobal>

namespace velsker {

class NoDisplayReport {
public:
    static constexpr int NoDisplayStatus = 3;

    explicit NoDisplayReport(const char* programName);
    ~NoDisplayReport();
    NoDisplayReport(const NoDisplayReport&) = delete;
    NoDisplayReport& operator=(const NoDisplayReport&) = delete;

    // The line printed for that reason (the toolkit's own words, or empty
    // when it gave none), and the environment's display variables.
    static QString line(
        const char* programName, const QString& reason, const QString& display, const QString& waylandDisplay);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
};

} // namespace velsker

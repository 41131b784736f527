// The register form's own logic in the desktop's form: a slow score server
// that gives no usable answer, seen as the player sees it.

#include "forms/RegisterDialog.h"
#include "graphics/ProtectedCounter.h"
#include "online/PlainUrlCodec.h"
#include "online/ScoreReport.h"
#include "online/ScoreSubmitter.h"
#include "online/WebLinks.h"
#include "ports/headless/HeadlessBrowser.h"
#include "ports/qt/QtDialogHost.h"
#include "ports/qt/QtSettingsStore.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsTable.h"
#include "support/FakeClock.h"
#include "ui/Localizer.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velsker {
namespace {

// A score server that takes its time and then files the result it was
// given, as the reporter does for a refused connection or a busy service.
class SlowServer : public ScoreSubmitter {
public:
    void submit(ScoreReport& report) override
    {
        answering = true;
        for (int i = 0; i < 500 && hold; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        report.resultCode = resultCode;
        answering = false;
    }
    std::atomic<bool> hold = true;
    std::atomic<bool> answering = false;
    std::int32_t resultCode = -3;
};

QString text(const Localizer& texts, const char* key)
{
    return QString::fromLatin1(texts.lookup(key));
}

TEST(RegisterFormTest, ASlowFailingReportShowsSendingThenTheFailure)
{
    QTemporaryDir config;
    QtSettingsStore store(config.path());
    SettingsKey settings(store);
    ASSERT_TRUE(settings.open(settings::GameKeyPath));
    Localizer texts;
    ASSERT_TRUE(texts.loadTable(1));
    test::FakeClock clock{0};
    QtDialogHost dialogs(nullptr, clock);
    HeadlessBrowser browser;
    PlainUrlCodec urls;
    WebLinks links(browser, dialogs, urls, ServiceHosts{});
    ScoreReport report;
    report.loginName = "ann@bar.example";
    ProtectedCounter bestScore;
    bestScore.set(119);
    const std::uint32_t runPlayTime = 0;
    SlowServer server;
    RegisterDialog form(RegisterContext{.report = report,
        .bestScore = bestScore,
        .bestScorePlayTime = 0,
        .storedPlayTime = 0,
        .runPlayTime = runPlayTime,
        .settings = settings,
        .texts = texts,
        .links = links,
        .dialogs = dialogs,
        .submitter = server,
        .scoreDisplay = nullptr,
        .machineId = "machine"});

    QString boxTitle;
    QString boxText;
    QString captionUnderBox;
    // A form left open by a failing step is closed, so the test fails
    // instead of hanging.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "still open: " << open->windowTitle().toStdString();
            open->done(0);
        }
    });
    watchdog.start(8000);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
        ASSERT_NE(ok, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("pw"));
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.answering.load(); }));
        // The caption is on the button while the server takes its time, and
        // the form still paints.
        EXPECT_EQ(ok->text(), text(texts, "[reg_sending_btn]"));
        ok->repaint();
        EXPECT_TRUE(server.answering);

        // The failure box opens over the form once the server has answered;
        // it runs its own event loop, where this timer answers it.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                answer.stop();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
                boxTitle = box->windowTitle();
                boxText = box->text();
                captionUnderBox = ok->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start(20);
        server.hold = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return ok->text() == text(texts, "[reg_again_btn]"); }));
        EXPECT_TRUE(ok->isEnabled());
        dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    });
    dialogs.runRegisterForm(form);
    EXPECT_EQ(boxTitle, text(texts, "[regfail_head]"));
    EXPECT_EQ(captionUnderBox, text(texts, "[reg_again_btn]"));
    EXPECT_TRUE(boxText.startsWith(QStringLiteral("The score server could not be reached"))) << boxText.toStdString();
    EXPECT_EQ(bestScore.get(), 119);
    EXPECT_TRUE(browser.takeOpened().empty());
}

} // namespace
} // namespace velsker

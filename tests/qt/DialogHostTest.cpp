#include "ports/qt/QtDialogHost.h"
#include "support/FakeClock.h"
#include "ui/MessageCaptionTable.h"
#include "ui/StringTables.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velsker {
namespace {

// Expected texts are UTF-8 literals, whereas texts handed to the host hold one byte per character,
// such as \xf6 for ö. Comparing through this helper therefore also checks the host's conversion.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Looks the widget up by object name at any depth. A missing name and a widget of another class
// both give null, and the throw turns that into a test failure through the catch in whenOpen
// instead of a null dereference.
template <class Widget> Widget& child(QWidget& dialog, const char* name)
{
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        throw std::runtime_error(std::string("no child ") + name);
    }
    return *widget;
}

// The click goes to the button as a mouse event, so a disabled button does not react to it, unlike
// a direct call of its signal.
void click(QWidget& dialog, const char* button)
{
    QTest::mouseClick(&child<QPushButton>(dialog, button), Qt::LeftButton);
}

// Where the keyboard goes.
QWidget& keyTarget()
{
    // Keys are sent to whatever holds the focus, so a test also fails when the dialog put the
    // focus in the wrong place.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        throw std::runtime_error("nothing has the focus");
    }
    return *focus;
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        // False lets the event travel on, so the watched widget still paints itself.
        return false;
    }
    int count = 0;
};

class DialogHostTest : public testing::Test {
protected:
    // Runs the step on the dialog once it is open, active and waiting in
    // its own event loop.
    void whenOpen(std::function<void(QDialog&)> step)
    {
        // The zero timer cannot fire before an event loop runs, and the next one to run is that of
        // the dialog the host opens. whenOpen must therefore come before the blocking host call.
        // The step is moved into the timer's closure because whenOpen has returned by then; what
        // the step captures by reference has to live until the host call ends.
        QTimer::singleShot(0, [step = std::move(step)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no dialog open";
                return;
            }
            if (!QTest::qWaitForWindowActive(dialog)) {
                // Not fatal: the step still runs, since it is the step that closes the dialog.
                ADD_FAILURE() << "dialog not activated";
            }
            // An exception must not pass through Qt's event loop, so it ends here as a failure.
            // The dialog then stays open until the watchdog closes it.
            try {
                step(*dialog);
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
        });
    }

    void SetUp() override
    {
        // A dialog left open by a failing step is closed after a while, so
        // the test fails instead of hanging.
        watchdog_.setInterval(5000);
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            // The active modal widget is the innermost one, so a message box over a form is closed
            // first and the form on the next turn of the loop.
            while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "dialog still open: " << dialog->windowTitle().toStdString();
                dialog->done(0);
            }
        });
        watchdog_.start();
    }

    test::FakeClock clock{0xFFFFFF00u}; // near the wrap, so open times wrap too
    // Declared after the clock it is built with, so the clock is constructed first and destroyed
    // last.
    QtDialogHost host{nullptr, clock};

private:
    QTimer watchdog_;
};

TEST_F(DialogHostTest, InformationShowsItsTextsAndOnlyOkClosesIt)
{
    whenOpen([this](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), utf8("Spielanleitung äöüß"));
        EXPECT_EQ(child<QTextEdit>(dialog, "body").toPlainText(), utf8("First line\nSecond line"));
        EXPECT_EQ(child<QPushButton>(dialog, "ok").text(), utf8("OK"));
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(QApplication::focusWidget(), &child<QPushButton>(dialog, "ok"));

        // Esc and a close request must both leave the dialog open. The clock moves only
        // afterwards, so the time reported belongs to the close by Return.
        QTest::keyClick(&keyTarget(), Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        dialog.close();
        EXPECT_TRUE(dialog.isVisible());
        clock.time += 1000;
        QTest::keyClick(&keyTarget(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    const auto outcome = host.showInformation("Spielanleitung \xe4\xf6\xfc\xdf", "First line\r\nSecond line", "OK");
    // The clock starts 256 ms before the 32-bit wrap and reads 744 after the step's 1000. Only an
    // unsigned difference, 744 - 0xFFFFFF00, gives 1000 again.
    EXPECT_EQ(outcome.openMilliseconds, 1000u);
}

TEST_F(DialogHostTest, InformationTextIsBlackOnWhiteInALightGreyField)
{
    whenOpen([](QDialog& dialog) {
        auto& field = child<QTextEdit>(dialog, "body");
        EXPECT_TRUE(field.isReadOnly());
        EXPECT_EQ(field.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(field.viewport()->palette().color(QPalette::Base), QColor(Qt::lightGray));
        int fragments = 0;
        // Colours are checked on the text's fragments because the white lies behind the characters
        // only, while the field around them is grey.
        for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                EXPECT_EQ(format.background().color(), QColor(Qt::white));
                EXPECT_EQ(format.foreground().color(), QColor(Qt::black));
                ++fragments;
            }
        }
        // One fragment for each of the two lines. The count also proves that the loops ran, as an
        // empty document would pass the colour checks unseen.
        EXPECT_EQ(fragments, 2);
        click(dialog, "ok");
    });
    host.showInformation("Head", "One\r\nTwo", "OK");
}

TEST_F(DialogHostTest, QuestionAnswersYesOrNoAndIgnoresEscAndClose)
{
    // Both rounds share one host and clock. The first 250 ms end at 0xFFFFFFFA, just short of the
    // wrap, and the second round crosses it to 244.
    for (const bool pressYes : {true, false}) {
        whenOpen([this, pressYes](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), utf8("Register your score"));
            EXPECT_EQ(child<QLabel>(dialog, "body").text(), utf8("Do you want to?"));
            EXPECT_EQ(child<QPushButton>(dialog, "yes").text(), utf8("Ja"));
            EXPECT_EQ(child<QPushButton>(dialog, "no").text(), utf8("Nein"));
            EXPECT_EQ(QApplication::focusWidget(), &child<QPushButton>(dialog, "yes"));
            QTest::keyClick(&keyTarget(), Qt::Key_Escape);
            dialog.close();
            EXPECT_TRUE(dialog.isVisible());
            clock.time += 250;
            click(dialog, pressYes ? "yes" : "no");
        });
        const auto outcome = host.askQuestion("Register your score", "Do you want to?", "Ja", "Nein");
        EXPECT_EQ(outcome.yes, pressYes);
        EXPECT_EQ(outcome.openMilliseconds, 250u);
    }
}

TEST_F(DialogHostTest, EnterAnswersYesAtOnce)
{
    // No click and no change of focus comes first: the key goes to the widget that has the focus
    // on opening.
    whenOpen([](QDialog&) { QTest::keyClick(&keyTarget(), Qt::Key_Return); });
    EXPECT_TRUE(host.askQuestion("Head", "Body", "Yes", "No").yes);
}

struct Press {
    RegisterButton button;
    std::string login;
    std::string password;
};

// Sends on every OK, showing "Sending..." meanwhile; refuses the first
// report, changing the button's caption as a failed send does, and closes
// on the second OK and on Cancel. A send lasts until released, when the
// test holds it.
class RegisterHandler : public RegisterFormHandler {
public:
    // The host reads its starting texts from the form filled here. The body's \r\n has to arrive
    // in the label as a single line break.
    void open(RegisterForm& form) override
    {
        form.caption = "Register your score (120)";
        form.body = "Body\r\ntext";
        form.loginGroup = "Username";
        form.passwordGroup = "Password";
        form.login = login;
        form.okCaption = "OK";
        form.cancelCaption = "Cancel";
        form.newUserCaption = "New User";
        form.focus = focus;
    }
    RegisterStep prepare(RegisterButton button, RegisterForm& form) override
    {
        // Records the form's fields as they stand at the press, which shows whether the typed text
        // was copied into the form before this call.
        presses.push_back({button, form.login, form.password});
        // Cancel and New User are settled here without a send. Only Ok leaves the switch, and it
        // sets the caption to be shown while send runs.
        switch (button) {
        case RegisterButton::Cancel: return RegisterStep::Closes;
        case RegisterButton::NewUser: return RegisterStep::Stays;
        case RegisterButton::Ok: break;
        }
        form.okCaption = "Sending...";
        return RegisterStep::Sends;
    }
    // Runs off the application's thread, so it touches no widget and no form. The flags shared
    // with the test's step are atomic; sendThread is a plain pointer, which the test reads only
    // after runRegisterForm has returned.
    void send() override
    {
        sendThread = QThread::currentThread();
        sending = true;
        // At most 500 waits of 10 ms, about five seconds, so a step that fails before releasing
        // hold cannot block the thread for good.
        for (int i = 0; i < 500 && hold; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        sending = false;
    }
    bool finish(RegisterForm& form) override
    {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        // Counts finished sends, not presses. The first gives "Try again" and false, which keeps
        // the form open; the second gives true, which closes it.
        if (++oks == 1) {
            form.okCaption = "Try again";
        }
        return oks == 2;
    }
    std::string login;
    RegisterFocus focus = RegisterFocus::Login;
    std::vector<Press> presses;
    int oks = 0;
    std::atomic<bool> hold = false;
    std::atomic<bool> sending = false;
    QThread* sendThread = nullptr;
};

QString okText(QDialog& dialog)
{
    return child<QPushButton>(dialog, "ok").text();
}

TEST_F(DialogHostTest, RegisterFormStaysOpenUntilTheHandlerClosesIt)
{
    RegisterHandler handler;
    handler.login = "j\xf6rg";
    handler.focus = RegisterFocus::Password;
    whenOpen([this](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), utf8("Register your score (120)"));
        EXPECT_EQ(child<QLabel>(dialog, "body").text(), utf8("Body\ntext"));
        EXPECT_EQ(child<QGroupBox>(dialog, "loginGroup").title(), utf8("Username"));
        EXPECT_EQ(child<QGroupBox>(dialog, "passwordGroup").title(), utf8("Password"));
        EXPECT_EQ(child<QLineEdit>(dialog, "login").text(), utf8("jörg"));
        auto& password = child<QLineEdit>(dialog, "password");
        EXPECT_EQ(password.echoMode(), QLineEdit::Password);
        EXPECT_EQ(QApplication::focusWidget(), &password);

        // Typed into the focused widget rather than set on the field, so the text reaches the
        // password only if the requested focus was honoured.
        QTest::keyClicks(&keyTarget(), QStringLiteral("secret"));
        QTest::keyClick(&keyTarget(), Qt::Key_Return);
        // The send ends on another thread, so the step has to keep the event loop running until
        // finish has changed the caption.
        EXPECT_TRUE(QTest::qWaitFor([&] { return okText(dialog) == utf8("Try again"); }));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(password.text(), utf8("secret"));
        EXPECT_EQ(QApplication::focusWidget(), &password) << "the focus comes back after sending";
        click(dialog, "newUser");
        EXPECT_TRUE(dialog.isVisible());
        clock.time += 3000;
        click(dialog, "ok");
        // Closing waits for the second send too, so the form is not yet gone when the click
        // returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    });
    const auto outcome = host.runRegisterForm(handler);
    EXPECT_EQ(outcome.openMilliseconds, 3000u);
    // Fatal, because the loop below indexes three entries. They are the refused Ok, New User,
    // which neither sends nor closes, and the Ok that closes.
    ASSERT_EQ(handler.presses.size(), 3u);
    const RegisterButton buttons[] = {RegisterButton::Ok, RegisterButton::NewUser, RegisterButton::Ok};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(handler.presses[i].button, buttons[i]);
        // The login comes back in the one-byte form it was given in, although the field showed it
        // as Unicode.
        EXPECT_EQ(handler.presses[i].login, "j\xf6rg");
        EXPECT_EQ(handler.presses[i].password, "secret");
    }
}

// While a slow report goes out, the form reads "Sending...", takes no
// presses (the close box neither) and still paints; the send runs on a
// thread of its own.
TEST_F(DialogHostTest, RegisterFormPaintsWhileTheReportIsSent)
{
    RegisterHandler handler;
    handler.login = "me@example.org";
    handler.hold = true;
    whenOpen([&handler](QDialog& dialog) {
        child<QLineEdit>(dialog, "password").setText(QStringLiteral("pw"));
        click(dialog, "ok");
        // A failed ASSERT leaves only this lambda; the form is still open then, and the watchdog
        // has to close it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return handler.sending.load(); }));
        EXPECT_EQ(okText(dialog), utf8("Sending..."));
        EXPECT_FALSE(child<QPushButton>(dialog, "ok").isEnabled());

        PaintCounter paints;
        child<QPushButton>(dialog, "ok").installEventFilter(&paints);
        // update only queues a paint, so the count rises only if the event loop is turning. The
        // check of sending after the wait shows that the paint came during the send and not after
        // it.
        child<QPushButton>(dialog, "ok").update();
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }));
        EXPECT_TRUE(handler.sending);
        EXPECT_EQ(okText(dialog), utf8("Sending..."));

        click(dialog, "cancel");
        dialog.close();
        // Sent to the dialog itself, so the check does not depend on a widget holding the focus,
        // without which keyTarget would throw.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        // Still just the Ok: the three attempts to leave were dropped.
        EXPECT_EQ(handler.presses.size(), 1u);

        handler.hold = false;
        EXPECT_TRUE(QTest::qWaitFor([&] { return okText(dialog) == utf8("Try again"); }));
        EXPECT_TRUE(child<QPushButton>(dialog, "ok").isEnabled());
        click(dialog, "cancel");
    });
    host.runRegisterForm(handler);
    EXPECT_NE(handler.sendThread, nullptr);
    EXPECT_NE(handler.sendThread, qApp->thread());
    ASSERT_EQ(handler.presses.size(), 2u);
    // Two presses in all, so the Cancel clicked during the send was not kept and delivered later.
    EXPECT_EQ(handler.presses[1].button, RegisterButton::Cancel);
}

TEST_F(DialogHostTest, RegisterFormPutsTheFocusWhereTheFormSays)
{
    const std::pair<RegisterFocus, const char*> cases[] = {
        {RegisterFocus::Login, "login"}, {RegisterFocus::Password, "password"}, {RegisterFocus::OkButton, "ok"}};
    for (const auto& [focus, name] : cases) {
        RegisterHandler handler;
        handler.focus = focus;
        // The capture copies the name because a lambda cannot capture a structured binding
        // directly before C++20. The lookup asks for a plain QWidget since the cases mix line
        // edits and a button.
        whenOpen([name = name](QDialog& dialog) {
            EXPECT_EQ(QApplication::focusWidget(), &child<QWidget>(dialog, name)) << name;
            click(dialog, "cancel");
        });
        host.runRegisterForm(handler);
    }
}

TEST_F(DialogHostTest, EscAndTheCloseBoxCancelTheRegisterForm)
{
    const std::vector<std::function<void(QDialog&)>> cancels = {
        [](QDialog&) { QTest::keyClick(&keyTarget(), Qt::Key_Escape); },
        [](QDialog& dialog) { dialog.close(); },
    };
    for (const auto& cancel : cancels) {
        RegisterHandler handler;
        whenOpen(cancel);
        host.runRegisterForm(handler);
        // Exactly one press: Esc or the close box must reach the handler as Cancel, and must not
        // be reported a second time while the form closes.
        ASSERT_EQ(handler.presses.size(), 1u);
        EXPECT_EQ(handler.presses[0].button, RegisterButton::Cancel);
    }
}

// After Send asks whether to send more, as the game does, and stays open
// with the recipient emptied on Yes; Cancel closes.
class SendHandler : public SendGameFormHandler {
public:
    explicit SendHandler(DialogHost& dialogs)
        : dialogs_(dialogs)
    {
    }
    void open(SendGameForm& form) override
    {
        form.caption = "Send the game to a friend";
        form.body = "Body";
        form.senderGroup = "Sender:";
        form.recipientGroup = "Recipient:";
        form.sender = "me@example.org";
        form.sendCaption = "Send";
        form.cancelCaption = "Cancel";
    }
    bool pressed(SendGameButton button, SendGameForm& form) override
    {
        presses.emplace_back(button, form.sender + " " + form.recipient);
        if (button == SendGameButton::Cancel) {
            return true;
        }
        form.recipient.clear();
        return dialogs_.showMessage("More?", "Sent", MessageButtons::YesNo, messageCaptions(Language::English))
                   .answer != MessageAnswer::Yes;
    }
    std::vector<std::pair<SendGameButton, std::string>> presses;

private:
    DialogHost& dialogs_;
};

TEST_F(DialogHostTest, SendFormReportsEachPressWithTheTypedAddresses)
{
    SendHandler handler(host);
    whenOpen([this](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), utf8("Send the game to a friend"));
        EXPECT_EQ(child<QGroupBox>(dialog, "senderGroup").title(), utf8("Sender:"));
        EXPECT_EQ(child<QGroupBox>(dialog, "recipientGroup").title(), utf8("Recipient:"));
        EXPECT_EQ(child<QPushButton>(dialog, "send").text(), utf8("Send"));
        auto& sender = child<QLineEdit>(dialog, "sender");
        auto& recipient = child<QLineEdit>(dialog, "recipient");
        EXPECT_EQ(QApplication::focusWidget(), &sender);
        // The question after sending belongs to the form.
        whenOpen([&form = dialog](QDialog& box) {
            EXPECT_EQ(box.windowTitle(), utf8("Sent"));
            EXPECT_EQ(box.parentWidget(), &form);
            // If the box is not a QMessageBox, the reference cast throws and whenOpen reports it.
            dynamic_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click();
        });
        QTest::keyClicks(&recipient, QStringLiteral("you@example.org"));
        // The step for the question is queued before this key, because the press runs the box's
        // event loop and does not return until the box is answered. The checks below then see the
        // form after the handler's change.
        QTest::keyClick(&recipient, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(sender.text(), utf8("me@example.org"));
        EXPECT_EQ(recipient.text(), QString());
        // No window manager hands the activation back to the form here.
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&keyTarget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    host.runSendGameForm(handler);
    // The second entry ends in a space: the recipient was emptied after Yes, and the handler joins
    // the two addresses with a space.
    const std::vector<std::pair<SendGameButton, std::string>> expected = {
        {SendGameButton::Send, "me@example.org you@example.org"}, {SendGameButton::Cancel, "me@example.org "}};
    EXPECT_EQ(handler.presses, expected);
}

TEST_F(DialogHostTest, MessageBoxAnswersWithThePressedButton)
{
    struct Case {
        MessageButtons buttons;
        QMessageBox::StandardButton press; // NoButton: dismissed with Esc
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageButtons::Ok, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageButtons::Ok, QMessageBox::NoButton, MessageAnswer::Ok},
        {MessageButtons::OkCancel, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, QMessageBox::Cancel, MessageAnswer::Cancel},
        {MessageButtons::OkCancel, QMessageBox::NoButton, MessageAnswer::Cancel},
        {MessageButtons::YesNo, QMessageBox::Yes, MessageAnswer::Yes},
        {MessageButtons::YesNo, QMessageBox::No, MessageAnswer::No},
    };
    for (const auto& c : cases) {
        whenOpen([this, press = c.press](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            EXPECT_EQ(box.windowTitle(), utf8("Reg OK"));
            EXPECT_EQ(box.text(), utf8("Thank you, Jörg"));
            clock.time += 40;
            if (press == QMessageBox::NoButton) {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else {
                ASSERT_NE(box.button(press), nullptr);
                box.button(press)->click();
            }
        });
        const auto outcome =
            host.showMessage("Thank you, J\xf6rg", "Reg OK", c.buttons, messageCaptions(Language::English));
        EXPECT_EQ(outcome.answer, c.answer) << static_cast<int>(c.press);
        EXPECT_EQ(outcome.openMilliseconds, 40u);
    }
}

TEST_F(DialogHostTest, MessageBoxButtonsSpeakTheGamesLanguage)
{
    struct Case {
        MessageButtons buttons;
        std::int32_t language;
        std::vector<std::pair<QMessageBox::StandardButton, const char*>> shown;
    };
    const Case cases[] = {
        {MessageButtons::Ok, Language::German, {{QMessageBox::Ok, "OK"}}},
        {MessageButtons::OkCancel, Language::German, {{QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "Abbruch"}}},
        {MessageButtons::YesNo, Language::German, {{QMessageBox::Yes, "Ja"}, {QMessageBox::No, "Nein"}}},
        {MessageButtons::Ok, Language::English, {{QMessageBox::Ok, "OK"}}},
        {MessageButtons::OkCancel, Language::English, {{QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "Cancel"}}},
        {MessageButtons::YesNo, Language::English, {{QMessageBox::Yes, "Yes"}, {QMessageBox::No, "No"}}},
    };
    for (const auto& c : cases) {
        whenOpen([&c](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            EXPECT_EQ(box.buttons().size(), static_cast<qsizetype>(c.shown.size()));
            for (const auto& [button, text] : c.shown) {
                ASSERT_NE(box.button(button), nullptr) << text;
                EXPECT_EQ(box.button(button)->text(), utf8(text)) << c.language;
            }
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        host.showMessage("Danke", "Registrierung OK", c.buttons, messageCaptions(c.language));
    }
}

} // namespace
} // namespace velsker

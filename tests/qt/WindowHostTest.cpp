// The game's window on Qt's offscreen platform: the whole program runs on
// it, with the other adapters headless.

#include "online/PlainUrlCodec.h"
#include "online/SystemCalendarClock.h"
#include "platform/NullHttpClient.h"
#include "platform/NullMusicControl.h"
#include "platform/NullSoundOutput.h"
#include "ports/headless/HeadlessBrowser.h"
#include "ports/headless/HeadlessClock.h"
#include "ports/headless/HeadlessDialogHost.h"
#include "ports/headless/HeadlessKeySource.h"
#include "ports/posix/PosixSystemInfo.h"
#include "ports/qt/PictureView.h"
#include "ports/qt/QtGameWindow.h"
#include "ports/qt/QtKeySource.h"
#include "ports/qt/QtSettingsStore.h"
#include "ports/qt/QtWindowHost.h"
#include "ports/qt/TextConversion.h"
#include "settings/SettingsTable.h"
#include "shell/Program.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velsker {
namespace {

// GoogleTest builds a new fixture for each test, so the language, scale and window state one test
// leaves behind never reach the next.
class WindowHostTest : public ::testing::Test {
protected:
    // The window must be exposed and active before a test body runs, because the key and focus
    // tests depend on it. EXPECT is used since a constructor cannot return early through ASSERT.
    WindowHostTest()
    {
        program.startUp();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.window()));
        window.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.window()));
    }
    ~WindowHostTest() override { program.shutDown(); }

    // The list is flat, each menu's heading followed by its items: index 0 is the first heading, 1
    // to 3 its items, 4 the second heading. The index numbers in the tests rely on this order.
    QStringList menuTexts() const
    {
        QStringList texts;
        for (const QAction* action : window.menuActions()) {
            texts << action->text();
        }
        return texts;
    }
    // What the menu should read: the table's text for every key, the
    // spacer blank.
    QStringList expectedMenu()
    {
        QStringList texts;
        const Localizer& localizer = program.application().localizer;
        // The expected menu is rebuilt from the resource, with the scale menu appended last, so
        // its flat order can be compared with menuTexts() entry by entry. The lookup uses the
        // language current at the call.
        MenuBar menu = MenuBar::fromResource(128);
        menu.append(MenuBar::scaleMenu(window.largestScale()));
        for (const MenuEntry& entry : menu.items()) {
            texts << (entry.caption == " " ? QStringLiteral(" ") : fromWindows1252(localizer.lookup(entry.caption)));
            for (const MenuEntry& item : entry.items) {
                texts << fromWindows1252(localizer.lookup(item.caption));
            }
        }
        // Qt takes a single ampersand in an action's text as a mnemonic mark, so a literal one has
        // to be doubled: "A & B" becomes "A && B".
        return texts.replaceInStrings(QStringLiteral("&"), QStringLiteral("&&"));
    }
    // Handles count from 1, while the button bar's setCaption() counts from 0. The caption is read
    // from a QLabel inside the button, not from the button's own text.
    QString buttonText(std::int32_t handle) const
    {
        return window.view()->buttonWidget(handle)->findChild<QLabel*>()->text();
    }

    // Declared before the settings store, which takes its path. The directory is removed with the
    // fixture, so stored choices do not carry over.
    QTemporaryDir config;
    HeadlessClock clock;
    // The program is given this source, not the Qt one; the test of latched keys makes its own
    // QtKeySource.
    HeadlessKeySource keys;
    // A screen that holds the window at twice its size.
    QtWindowHost window{1, 2};
    HeadlessDialogHost dialogs{clock};
    QtSettingsStore settings{config.path()};
    HeadlessBrowser browser;
    NullMusicControl music;
    NullSoundOutput sound;
    NullHttpClient http;
    SystemCalendarClock calendar;
    PlainUrlCodec urls;
    PosixSystemInfo system;
    // Declared last, so the adapters are constructed before the program and destroyed after it.
    Program program{ProgramAdapters{.clock = clock,
        .keys = keys,
        .window = window,
        .dialogs = dialogs,
        .settings = settings,
        .browser = browser,
        .music = music,
        .sound = sound,
        .http = http,
        .calendar = calendar,
        .urls = urls,
        .system = system}};
};

TEST_F(WindowHostTest, TheWindowHoldsPictureMenuAndButtons)
{
    EXPECT_EQ(window.window()->windowTitle(), QStringLiteral("Velsker Vidurezar"));
    EXPECT_EQ(window.view()->size(), QSize(552, 300));
    EXPECT_EQ(window.window()->height(), 300 + window.window()->menuBar()->height());
    program.iterate();
    EXPECT_EQ(window.view()->image().size(), QSize(420, 300));
    const int heights[] = {38, 49, 48, 38, 38, 59, 28};
    int y = 2;
    for (int i = 0; i < 7; ++i) {
        // The column starts at x = 422, two pixels right of the 420 wide picture, and ends at 422
        // + 130 = 552, the view's width. From y = 2 the seven heights add up to 298, so the last
        // button ends exactly at 300; the second one, for example, starts at 2 + 38 = 40.
        EXPECT_EQ(window.view()->buttonWidget(i + 1)->geometry(), QRect(422, y, 130, heights[i])) << i;
        y += heights[i];
    }
    EXPECT_EQ(y, 300);
}

TEST_F(WindowHostTest, MenuAndButtonsFollowTheLanguageAtOnce)
{
    // German by default; English and back give exactly the first texts.
    const QStringList german = menuTexts();
    EXPECT_EQ(german, expectedMenu());
    EXPECT_EQ(german.mid(1, 3),
        (QStringList{QStringLiteral("Neues Spiel (F1)"), QStringLiteral("Spiel starten (Leertaste)"),
            QStringLiteral("Abbruch (Alt+F4)")}));
    const QString germanRules = buttonText(1);

    // No iterate() follows the dispatch, so the captions must already have changed when it
    // returns. 40025 selects English, 40026 German.
    program.dispatch(40025);
    const QStringList english = menuTexts();
    EXPECT_EQ(english, expectedMenu());
    EXPECT_EQ(english.mid(1, 3),
        (QStringList{
            QStringLiteral("New game (F1)"), QStringLiteral("Start game (space)"), QStringLiteral("Quit (Alt+F4)")}));
    EXPECT_EQ(buttonText(2), QStringLiteral("Info about\ncompetition"));
    // Entry 19 is the blank spacer. It stays blank in either language and is disabled, so it
    // cannot be chosen.
    EXPECT_EQ(english[19], QStringLiteral(" "));
    EXPECT_FALSE(window.menuActions()[19]->isEnabled());

    program.dispatch(40026);
    EXPECT_EQ(menuTexts(), german);
    EXPECT_EQ(buttonText(1), germanRules);
    EXPECT_EQ(buttonText(7), QString());
}

TEST_F(WindowHostTest, ButtonsDeliverTheirCommandsAndLeaveTheFocusWithTheGame)
{
    // The seventh button has no caption and is expected to leave 0. That differs from the 40031
    // before it, so a stale last command would be noticed.
    const std::uint16_t commands[] = {40002, 40030, 40007, 40010, 40009, 40031, 0};
    for (int i = 0; i < 7; ++i) {
        QTest::mouseClick(window.view()->buttonWidget(i + 1), Qt::LeftButton);
        program.iterate();
        EXPECT_EQ(program.lastCommand(), commands[i]) << i;
        // A button that kept the focus would receive the next key presses in place of the view.
        EXPECT_EQ(QApplication::focusWidget(), window.view()) << i;
    }
    // A menu item arrives the same way.
    window.menuActions()[2]->trigger();
    program.iterate();
    EXPECT_EQ(program.lastCommand(), 40028);
}

TEST_F(WindowHostTest, KeysAreLatchedBetweenFramesAndOnlyForTheGameWindow)
{
    QtKeySource source;
    source.setWindow(window.window());
    ASSERT_TRUE(source.gameWindowInForeground());
    // A tap shorter than a frame still reads as down once.
    QTest::keyClick(window.view(), Qt::Key_Space);
    EXPECT_TRUE(source.keyDown(Key::Space));
    // The first read used up the latched tap. A key that is still held, like Down below, reads as
    // down each time until its release.
    EXPECT_FALSE(source.keyDown(Key::Space));
    QTest::keyPress(window.view(), Qt::Key_Down);
    EXPECT_TRUE(source.keyDown(Key::Down));
    EXPECT_TRUE(source.keyDown(Key::Down));
    QTest::keyRelease(window.view(), Qt::Key_Down);
    // The reads above already took the press, so nothing is left latched when the key goes up,
    // unlike the unread tap of Space.
    EXPECT_FALSE(source.keyDown(Key::Down));
    QTest::keyClick(window.view(), Qt::Key_Return);
    EXPECT_TRUE(source.keyDown(Key::Enter));

    // Keys meant for another window do not count.
    QWidget other;
    other.show();
    // QTest delivers the key to the widget it is given, so the other window need not be activated
    // first.
    QTest::keyClick(&other, Qt::Key_Up);
    EXPECT_FALSE(source.keyDown(Key::Up));
}

TEST_F(WindowHostTest, FullScreenCentresPictureAndButtonsOnTheVirtualScreen)
{
    program.iterate();
    // The event is only queued here; the next iterate() acts on it. The same event sent again
    // leaves full screen.
    window.queue(WindowEvent{WindowEventKind::MaximiseBox});
    program.iterate();
    ASSERT_TRUE(program.window()->fullScreenActive);
    // The client area under the menu bar is the screen's 640 x 480 less
    // the rows of the caption and the menu bar.
    EXPECT_EQ(window.clientSize(), (WindowSize{640, 442}));
    // The picture and the buttons move together by the centring offset.
    EXPECT_EQ(program.window()->pictureOffset(), (Point{44, 71}));
    PictureView& view = *window.view();
    const QPoint origin = view.origin();
    const int k = view.factor();
    EXPECT_GE(k, 1);
    // The first button's windowed place (422, 2) plus the offset (44, 71) gives (466, 73) on the
    // virtual screen, which is then scaled by the factor and moved by the view's origin. The
    // factor depends on the real screen, so only its lower bound is checked.
    EXPECT_EQ(view.buttonWidget(1)->geometry(), QRect(origin + QPoint(466, 73) * k, QSize(130, 38) * k));

    window.queue(WindowEvent{WindowEventKind::MaximiseBox});
    program.iterate();
    EXPECT_FALSE(program.window()->fullScreenActive);
    EXPECT_EQ(window.view()->size(), QSize(552, 300));
    EXPECT_EQ(view.buttonWidget(1)->geometry(), QRect(422, 2, 130, 38));
}

TEST_F(WindowHostTest, F11AndAltEnterToggleFullScreenAndEscLeavesIt)
{
    // Each step starts from the state the one before it left, so the order of the table matters:
    // the first Esc ends full screen, the second finds the window already restored.
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool fullScreen;
    };
    // Esc while windowed changes nothing; Alt+Enter opens no menu.
    const Step steps[] = {{Qt::Key_F11, Qt::NoModifier, true}, {Qt::Key_F11, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::AltModifier, true}, {Qt::Key_Escape, Qt::NoModifier, false},
        {Qt::Key_Escape, Qt::NoModifier, false}, {Qt::Key_Return, Qt::AltModifier, true},
        {Qt::Key_Return, Qt::AltModifier, false}};
    for (const Step& step : steps) {
        QTest::keyClick(window.view(), static_cast<Qt::Key>(step.key), step.modifiers);
        program.iterate();
        EXPECT_EQ(program.window()->fullScreenActive, step.fullScreen) << step.key;
        // The program's own flag is checked straight after iterate(), but the window state may
        // follow later, so it gets up to a second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.window()->isFullScreen() == step.fullScreen; }, 1000))
            << step.key;
        EXPECT_FALSE(QApplication::activePopupWidget()) << step.key;
    }
}

TEST_F(WindowHostTest, AltAloneAndF10OpenTheFirstMenuAndTheKeysWalkAndChoose)
{
    program.dispatch(40025);
    const std::vector<QAction*>& actions = window.menuActions();
    // Looked up afresh at each use, because Right replaces the open menu with another; null means
    // that no menu is open.
    auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    // Alt alone opens the Game menu; Right walks on to Info, Down to its
    // second item, which Enter chooses.
    QTest::keyClick(window.view(), Qt::Key_Alt);
    ASSERT_TRUE(openMenu());
    EXPECT_EQ(openMenu()->menuAction(), actions[0]);
    QTest::keyClick(openMenu(), Qt::Key_Right);
    ASSERT_TRUE(openMenu());
    EXPECT_EQ(openMenu()->menuAction(), actions[4]);
    QTest::keyClick(openMenu(), Qt::Key_Down);
    QTest::keyClick(openMenu(), Qt::Key_Return);
    EXPECT_FALSE(openMenu());
    program.iterate();
    // The same command as the second button's in the button test.
    EXPECT_EQ(program.lastCommand(), 40030);
    // The offscreen platform gives no window the focus back when a menu
    // closes; a window system does.
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    QTest::qWait(20);

    // F10 too; Esc closes the menu and the keys are the game's again.
    QTest::keyClick(window.view(), Qt::Key_F10);
    ASSERT_TRUE(openMenu());
    EXPECT_EQ(openMenu()->menuAction(), actions[0]);
    QTest::keyClick(openMenu(), Qt::Key_Escape);
    EXPECT_FALSE(openMenu());
    QTest::qWait(10);
    EXPECT_EQ(window.window()->focusWidget(), window.view());

    // Alt with another key opens nothing; the captions stay the tables'.
    QTest::keyPress(window.view(), Qt::Key_Alt);
    // Left arrives between Alt's press and release, so a menu that opened on either of those alone
    // would show up here.
    QTest::keyClick(window.view(), Qt::Key_Left, Qt::AltModifier);
    QTest::keyRelease(window.view(), Qt::Key_Alt);
    EXPECT_FALSE(openMenu());
    EXPECT_EQ(menuTexts(), expectedMenu());
}

TEST_F(WindowHostTest, CtrlQQuitsAsTheQuitItemDoes)
{
    QTest::keyClick(window.view(), Qt::Key_Q, Qt::ControlModifier);
    program.iterate();
    EXPECT_EQ(program.lastCommand(), 40024);
    EXPECT_FALSE(program.running());
}

TEST_F(WindowHostTest, TicksFollowMusicSoundLanguageAndTheViewMenusScale)
{
    // Relies on menuCommands() and menuActions() running parallel, index for index. An unknown id
    // records a failure and gives null, which ticked() counts as not ticked.
    auto item = [this](std::uint16_t id) -> QAction* {
        for (std::size_t i = 0; i < window.menuActions().size(); ++i) {
            if (window.menuCommands()[i] == id) {
                return window.menuActions()[i];
            }
        }
        ADD_FAILURE() << "no item " << id;
        return nullptr;
    };
    // True only if exactly these ids are ticked. The vectors are compared in order, so callers
    // must list ids in the order of the inner list: 40025 comes after 40035, not before 40032.
    auto ticked = [&](std::initializer_list<std::uint16_t> ids) {
        std::vector<std::uint16_t> on;
        for (const std::uint16_t id :
            std::initializer_list<std::uint16_t>{40032, 40033, 40034, 40035, 40025, 40026, 40101, 40102}) {
            if (QAction* action = item(id); action && action->isChecked()) {
                on.push_back(id);
            }
        }
        return on == std::vector<std::uint16_t>(ids);
    };
    // At start: music and sound on, German, the scale the window has.
    EXPECT_TRUE(ticked({40032, 40034, 40026, 40101}));
    // Chosen from the menu as a player does; the ticks stay when the
    // language changes the captions.
    for (const std::uint16_t id : std::initializer_list<std::uint16_t>{40033, 40035, 40025}) {
        item(id)->trigger();
        program.iterate();
    }
    // Each choice cleared its partner: 40033 replaced 40032, 40035 replaced 40034 and 40025
    // replaced 40026, while the scale stayed.
    EXPECT_TRUE(ticked({40033, 40035, 40025, 40101}));

    item(40102)->trigger();
    program.iterate();
    EXPECT_TRUE(ticked({40033, 40035, 40025, 40102}));
    EXPECT_EQ(window.view()->size(), QSize(1104, 600));
    // Only the view doubles, from 552 x 300 to 1104 x 600; the menu bar adds its own height
    // unscaled.
    EXPECT_EQ(window.window()->size(), QSize(1104, 600 + window.window()->menuBar()->height()));
    EXPECT_EQ(program.settings().getNumber(settings::Scale.name), 2u);
    EXPECT_EQ(item(40102)->text(), QStringLiteral("2x"));
}

TEST_F(WindowHostTest, TheCloseBoxEndsTheLoopAndAnOverlongCaptionShowsItsLimit)
{
    program.window()->buttonBar().setCaption(0, std::string(50, 'x'));
    EXPECT_EQ(buttonText(1), QStringLiteral("caption to long"));
    // 49 characters is the longest caption shown as given; with 50 the fixed message takes its
    // place.
    program.window()->buttonBar().setCaption(0, std::string(49, 'x'));
    EXPECT_EQ(buttonText(1), QString(49, QLatin1Char('x')));

    // close() returns false because the window does not accept the request itself; the loop ends
    // in the iterate() that follows.
    EXPECT_FALSE(window.window()->close()); // refused: the game decides
    program.iterate();
    EXPECT_FALSE(program.running());
}

} // namespace
} // namespace velsker

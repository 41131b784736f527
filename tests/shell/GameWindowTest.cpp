/*
 * Drives a GameWindow against a headless host that records what it is asked to do. Input arrives
 * either through the host's queue, which pumpMessages empties into the window, or directly through
 * handle. Commands end up in a mailbox read with takeCommand, while changes of size, palette and
 * screen mode take effect at the next present. The tests therefore present between steps and
 * compare the window's counters with those of the host.
 */
#include "shell/GameWindow.h"

#include "platform/NullSoundOutput.h"
#include "ports/headless/HeadlessKeySource.h"
#include "ports/headless/HeadlessWindowHost.h"
#include "shell/Application.h"

#include <gtest/gtest.h>

namespace velsker {
namespace {

// Builds a created window with a 420 by 300 picture and two buttons. The menu, the buffer size and
// the buttons are set before create, so that the host window is made with them. The buttons stack
// downwards from (422, 2), the first 38 high and the second 28, which starts the second at y = 40.
class GameWindowTest : public ::testing::Test {
protected:
    GameWindowTest()
    {
        window.setMenuResource(128);
        window.setBackBufferSize(420, 300);
        window.buttonBar().setLayout(422, 2, 130);
        window.buttonBar().add(std::make_unique<Button>("[bgrp_gamerules]", 40002), 38);
        window.buttonBar().add(std::make_unique<Button>("", 0), 28);
        window.create();
    }

    // The order of these members matters: the window is constructed from the application and the
    // host, and the application from the keys and the sound. Members are destroyed in reverse, so
    // the window goes first.
    HeadlessKeySource keys;
    NullSoundOutput sound;
    Application application{keys, sound};
    HeadlessWindowHost host;
    GameWindow window{application, host, "Velsker Vidurezar"};
};

TEST_F(GameWindowTest, MailboxHoldsTheLastCommandUntilTaken)
{
    // The mailbox has a single slot. The second command overwrites 40002, and taking the command
    // empties the slot back to 0.
    host.queueCommand(40002);
    host.queueCommand(40030);
    window.pumpMessages();
    EXPECT_EQ(window.takeCommand(), 40030);
    EXPECT_EQ(window.takeCommand(), 0);
    window.postCommand(40028);
    EXPECT_EQ(window.takeCommand(), 40028);
}

TEST_F(GameWindowTest, ClientAreaHoldsPictureAndButtonColumn)
{
    // The width is 420 for the picture plus 132 for the button column, whose buttons start at 422
    // and are 130 wide.
    EXPECT_EQ(host.clientSize(), (WindowSize{552, 300}));
    EXPECT_EQ(host.title(), "Velsker Vidurezar");
    struct Case {
        WindowSize client;
        Point offset;
    };
    // The offset is half the spare room, rounded towards zero: 592 - 552 = 40 gives 20, and 553
    // leaves 1, which gives 0. A client area that is too small gives a negative offset, as 500 -
    // 552 = -52 gives -26.
    for (const Case& c : {Case{{552, 300}, {0, 0}}, Case{{592, 320}, {20, 10}}, Case{{553, 301}, {0, 0}},
             Case{{500, 280}, {-26, -10}}, Case{{640, 442}, {44, 71}}}) {
        EXPECT_EQ(GameWindow::pictureOffsetFor(c.client, 420, 300, 132), c.offset) << c.client.width;
    }
}

TEST_F(GameWindowTest, ButtonsMoveOnlyWhenTheOffsetChanges)
{
    window.present();
    window.present();
    EXPECT_EQ(window.buttonMoves(), 0u);
    host.setClientSize({592, 320});
    window.present();
    window.present();
    EXPECT_EQ(window.pictureOffset(), (Point{20, 10}));
    EXPECT_EQ(window.buttonMoves(), 1u);
    EXPECT_EQ(host.lastFrame().offsetX, 20);
    // The layout position plus the offset: 422 + 20 = 442 and 2 + 10 = 12. The second button
    // follows 38 lower, at 50.
    EXPECT_EQ(host.buttons()[0].placement, (ButtonPlacement{442, 12, 130, 38}));
    EXPECT_EQ(host.buttons()[1].placement, (ButtonPlacement{442, 50, 130, 28}));
    EXPECT_EQ(host.buttons()[1].moves, 1u);
}

TEST_F(GameWindowTest, ButtonsAndMenuReachTheMailbox)
{
    ASSERT_EQ(host.buttons().size(), 2u);
    EXPECT_EQ(host.buttons()[0].caption, "[bgrp_gamerules]");
    EXPECT_EQ(host.buttons()[0].placement, (ButtonPlacement{422, 2, 130, 38}));
    EXPECT_EQ(host.menuBar().size(), 6u);
    EXPECT_EQ(host.menuBar()[4], (MenuEntry{" ", 65535, false, {}, {}}));
    struct Case {
        WindowEvent event;
        std::uint16_t command;
    };
    // Button numbers in click events start at 1. The second button carries command 0, and number
    // 77 does not exist; both clicks leave 0 in the mailbox.
    for (const Case& c :
        {Case{{WindowEventKind::ButtonClick, 0, 1}, 40002}, Case{{WindowEventKind::ButtonClick, 0, 2}, 0},
            Case{{WindowEventKind::ButtonClick, 0, 77}, 0}, Case{{WindowEventKind::Command, 40036}, 40036}}) {
        // A command is left waiting first, so a result of 0 shows that the click replaced it and
        // was not merely ignored.
        window.postCommand(1);
        host.queue(c.event);
        window.pumpMessages();
        EXPECT_EQ(window.takeCommand(), c.command) << c.event.button;
    }
}

TEST_F(GameWindowTest, MouseStateIsRelativeToThePicture)
{
    // The larger client area moves the picture to (20, 10), so the client position (25, 13)
    // becomes (5, 3).
    host.setClientSize({592, 320});
    window.present();
    host.queue({WindowEventKind::MouseMove, 0, 0, 25, 13, WindowEvent::LeftButton});
    window.pumpMessages();
    // This update takes in the held button. Without it the release below would have no earlier
    // pressed state to differ from.
    application.mouse.update();
    // A release over the picture is an edge in the next update.
    host.queue({WindowEventKind::MouseButton, WindowEvent::LeftButton, 0, 0, 0, 0, false});
    window.pumpMessages();
    application.mouse.update();
    EXPECT_EQ(application.mouse.positionX, 5);
    EXPECT_EQ(application.mouse.positionY, 3);
    EXPECT_EQ(application.mouse.button1Edge, 1);
}

TEST_F(GameWindowTest, PixelStoreIsRebuiltOncePerPaletteChange)
{
    EXPECT_EQ(host.presentCount(), 0u);
    window.present(); // the window's own palette, before anything is drawn
    EXPECT_EQ(window.pixelStoreRebuilds(), 1u);
    EXPECT_EQ(window.selectedPalette(), &window.ownPalette());
    EXPECT_EQ(window.colourTable()[1], (WindowColour{254, 254, 254}));
    // Nothing drawn yet: the first picture is black, not the white of
    // colour 0.
    EXPECT_EQ(window.colourTable()[application.backBuffer.row(299)[419]], (WindowColour{0, 0, 0}));

    Palette title;
    Palette play;
    play.setGradient(0, 256, {0, 0, 0}, {255, 0, 0});
    // Setting the same palette source a second time costs no rebuild, so two presents with it add
    // one to the count.
    window.setPaletteSource(&title);
    window.present();
    window.setPaletteSource(&title);
    window.present();
    EXPECT_EQ(window.pixelStoreRebuilds(), 2u);

    // The frame drawn for the new palette before the switch is the one
    // shown with it.
    application.backBuffer.row(5)[7] = 99;
    // The switch must keep the colour indices already drawn. Index 99 stays in the buffer and
    // reaches the host, and just the colours behind the indices change.
    window.setPaletteSource(&play);
    window.present();
    EXPECT_EQ(window.pixelStoreRebuilds(), 3u);
    EXPECT_EQ(application.backBuffer.row(5)[7], 99);
    EXPECT_EQ(host.lastFrame().pixels[5 * host.lastFrame().pitch + 7], 99);
    EXPECT_EQ(window.colourTable()[255].red, play.entry(255).red);
    EXPECT_EQ(host.colourTableChanges(), 3u);
    EXPECT_EQ(host.presentCount(), 4u);
}

TEST_F(GameWindowTest, FullScreenFollowsRequestsAndWindowEvents)
{
    window.present();
    const auto rebuilds = window.pixelStoreRebuilds();
    window.handle({WindowEventKind::MaximiseBox, 0});
    EXPECT_TRUE(window.fullScreenRequested);
    EXPECT_FALSE(window.fullScreenActive); // only at the next present
    window.present();
    EXPECT_TRUE(window.fullScreenActive);
    EXPECT_TRUE(host.fullScreen());
    // Changing the screen mode rebuilds the pixel store too, although the palette is the same.
    EXPECT_EQ(window.pixelStoreRebuilds(), rebuilds + 1);
    EXPECT_EQ(window.pictureOffset(), (Point{44, 71}));

    // Minimised and restored: back to full screen at the next present.
    window.handle({WindowEventKind::Minimise, 0});
    EXPECT_FALSE(window.fullScreenActive);
    EXPECT_FALSE(host.fullScreen());
    window.handle({WindowEventKind::Restore, 0});
    EXPECT_FALSE(host.fullScreen()); // the restored window is windowed first
    const auto attempts = host.fullScreenAttempts();
    window.present();
    EXPECT_TRUE(window.fullScreenActive);
    EXPECT_TRUE(host.fullScreen());
    EXPECT_EQ(host.fullScreenAttempts(), attempts + 1);

    // Another window in the foreground: windowed, and it stays so.
    window.handle({WindowEventKind::Deactivate, 0});
    window.present();
    EXPECT_FALSE(window.fullScreenActive);
    EXPECT_FALSE(window.fullScreenRequested);
    EXPECT_FALSE(host.fullScreen());

    // The maximise box again while full screen: the next present leaves.
    window.handle({WindowEventKind::MaximiseBox, 0});
    window.present();
    window.handle({WindowEventKind::MaximiseBox, 0});
    window.present();
    EXPECT_FALSE(host.fullScreen());
    EXPECT_EQ(host.clientSize(), (WindowSize{552, 300}));
    // Leaving full screen put the buttons back where they belong.
    EXPECT_EQ(host.buttons()[0].placement, (ButtonPlacement{422, 2, 130, 38}));
}

// A window minimised while windowed comes back windowed: the host is not
// asked for full screen.
TEST_F(GameWindowTest, RestoreReturnsToTheModeBeforeMinimising)
{
    window.present();
    window.handle({WindowEventKind::Minimise, 0});
    window.handle({WindowEventKind::Restore, 0});
    window.present();
    EXPECT_FALSE(window.fullScreenRequested);
    EXPECT_FALSE(host.fullScreen());
    EXPECT_EQ(host.fullScreenAttempts(), 0u);
}

TEST_F(GameWindowTest, RefusedFullScreenIsRetriedEveryPresent)
{
    // A refusal leaves the request standing, so both presents ask the host again. The second click
    // on the maximise box withdraws the request, and the count stays at 2.
    host.setFullScreenAvailable(false);
    window.handle({WindowEventKind::MaximiseBox, 0});
    window.present();
    window.present();
    EXPECT_EQ(host.fullScreenAttempts(), 2u);
    EXPECT_TRUE(window.fullScreenRequested);
    EXPECT_FALSE(window.fullScreenActive);
    window.handle({WindowEventKind::MaximiseBox, 0});
    window.present();
    EXPECT_EQ(host.fullScreenAttempts(), 2u);
}

TEST_F(GameWindowTest, QuitLeavesFullScreenAndStopsPainting)
{
    window.handle({WindowEventKind::MaximiseBox, 0});
    window.present();
    const auto presents = host.presentCount();
    // Closing acts without waiting for a present. Later presents are ignored, so the count taken
    // before it must not move.
    window.handle({WindowEventKind::Close, 0});
    EXPECT_TRUE(window.quitRequested());
    EXPECT_FALSE(host.fullScreen());
    window.present();
    EXPECT_EQ(host.presentCount(), presents);
}

TEST(GameWindowBeforeCreation, PresentDoesNothing)
{
    HeadlessKeySource keys;
    NullSoundOutput sound;
    Application application{keys, sound};
    HeadlessWindowHost host;
    GameWindow window{application, host, "t"};
    // The window has not been created, so present must return before it builds a pixel store or
    // reaches the host.
    window.present();
    EXPECT_EQ(window.pixelStoreRebuilds(), 0u);
    EXPECT_EQ(host.presentCount(), 0u);
}

} // namespace
} // namespace velsker

#include "shell/GameWindow.h"

#include "platform/headless/HeadlessKeySource.h"
#include "platform/headless/HeadlessWindowHost.h"
#include "shell/Application.h"

#include <gtest/gtest.h>

namespace velsker {
namespace {

class GameWindowTest : public ::testing::Test {
protected:
    GameWindowTest()
    {
        window.setBackBufferSize(420, 300);
        window.create();
    }

    HeadlessKeySource keys;
    Application application{keys, nullptr};
    HeadlessWindowHost host;
    GameWindow window{application, host, "Velsker Vidurezar"};
};

TEST_F(GameWindowTest, MailboxHoldsTheLastCommandUntilTaken)
{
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
    EXPECT_EQ(host.clientSize(), (WindowSize{552, 300}));
    EXPECT_EQ(host.title(), "Velsker Vidurezar");
    struct Case {
        WindowSize client;
        Point offset;
    };
    for (const Case& c : {Case{{552, 300}, {0, 0}}, Case{{592, 320}, {20, 10}}, Case{{553, 301}, {0, 0}},
             Case{{500, 280}, {-26, -10}}, Case{{640, 442}, {44, 71}}}) {
        EXPECT_EQ(GameWindow::pictureOffsetFor(c.client, 420, 300), c.offset) << c.client.width;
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
}

TEST_F(GameWindowTest, PixelStoreIsRebuiltOncePerPaletteChange)
{
    EXPECT_EQ(host.presentCount(), 0u);
    window.present(); // the window's own palette, before anything is drawn
    EXPECT_EQ(window.pixelStoreRebuilds(), 1u);
    EXPECT_EQ(window.selectedPalette(), &window.ownPalette());
    EXPECT_EQ(window.colourTable()[1], (WindowColour{254, 254, 254}));

    Palette title;
    Palette play;
    play.setGradient(0, 256, {0, 0, 0}, {255, 0, 0});
    window.setPaletteSource(&title);
    window.present();
    window.setPaletteSource(&title);
    window.present();
    EXPECT_EQ(window.pixelStoreRebuilds(), 2u);

    // What was drawn before a switch is not shown: the new store is blank.
    application.backBuffer.row(5)[7] = 99;
    window.setPaletteSource(&play);
    window.present();
    EXPECT_EQ(window.pixelStoreRebuilds(), 3u);
    EXPECT_EQ(application.backBuffer.row(5)[7], 0);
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
    EXPECT_EQ(window.pixelStoreRebuilds(), rebuilds + 1);
    EXPECT_EQ(window.pictureOffset(), (Point{44, 71}));

    // Minimised and restored: back to full screen at the next present.
    window.handle({WindowEventKind::Minimise, 0});
    EXPECT_FALSE(window.fullScreenActive);
    EXPECT_FALSE(host.fullScreen());
    window.handle({WindowEventKind::Restore, 0});
    window.present();
    EXPECT_TRUE(window.fullScreenActive);

    // Another window in the foreground: windowed, and it stays so.
    window.handle({WindowEventKind::Deactivate, 0});
    window.present();
    EXPECT_FALSE(window.fullScreenActive);
    EXPECT_FALSE(window.fullScreenRequested);

    // The maximise box again while full screen: the next present leaves.
    window.handle({WindowEventKind::MaximiseBox, 0});
    window.present();
    window.handle({WindowEventKind::MaximiseBox, 0});
    window.present();
    EXPECT_FALSE(host.fullScreen());
    EXPECT_EQ(host.clientSize(), (WindowSize{552, 300}));
}

TEST_F(GameWindowTest, RefusedFullScreenIsRetriedEveryPresent)
{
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
    window.handle({WindowEventKind::Close, 0});
    EXPECT_TRUE(window.quitRequested());
    EXPECT_FALSE(host.fullScreen());
    window.present();
    EXPECT_EQ(host.presentCount(), presents);
}

TEST(GameWindowBeforeCreation, PresentDoesNothing)
{
    HeadlessKeySource keys;
    Application application{keys, nullptr};
    HeadlessWindowHost host;
    GameWindow window{application, host, "t"};
    window.present();
    EXPECT_EQ(window.pixelStoreRebuilds(), 0u);
    EXPECT_EQ(host.presentCount(), 0u);
}

} // namespace
} // namespace velsker

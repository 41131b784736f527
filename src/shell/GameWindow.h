#pragma once
// The program's one window as the program sees it: the one-slot mailbox of
// commands from the menu, the buttons and the game; the full-screen state
// asked for by the maximise box and the state actually set; the choice of
// the palette to show the picture with; and the copy of the picture into
// the window once per iteration, centred with the button column to its
// right. The platform's window itself is the host's.

#include "game/GameEnvironment.h"
#include "graphics/Geometry.h"
#include "graphics/Palette.h"
#include "platform/WindowHost.h"
#include "ui/ButtonBar.h"
#include "ui/MenuBar.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velsker {

class Application;

class GameWindow : public GameHost {
public:
    static constexpr std::int32_t FullScreenWidth = 640;
    static constexpr std::int32_t FullScreenHeight = 480;
    static constexpr std::int32_t FullScreenBits = 8;

    GameWindow(Application& application, WindowHost& host, std::string title);
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Before create only: the menu bar is the built-in menu of that number.
    void setMenuResource(std::uint16_t id);
    // Before create only: the back buffer gets new memory of that size.
    void setBackBufferSize(std::int32_t width, std::int32_t height);
    // Creates the window once; the client area holds the picture and the
    // button column.
    bool create();
    bool created() const { return created_; }

    // Handles every command and event that is waiting.
    void pumpMessages();
    void handle(const WindowEvent& event);

    // Full-screen transitions, palette selection, then (unless quit has
    // been asked for) the picture copied into the window.
    void present();

    void postCommand(std::uint16_t id) override { pendingCommand = id; }
    void setPaletteSource(const Palette* palette) override { paletteSource_ = palette; }
    // The pending command, which is then cleared; 0 for none.
    std::uint16_t takeCommand();

    // Leaves full screen; the main loop ends after this iteration.
    void requestQuit();
    bool quitRequested() const { return quitRequested_; }
    void leaveFullScreen();

    // Where the picture goes in a client area of that size: centred
    // together with the button column, rounding toward zero.
    // barWidth is the button column's with its gap.
    static Point pictureOffsetFor(WindowSize client, std::int32_t width, std::int32_t height, std::int32_t barWidth);

    ButtonBar& buttonBar() { return buttonBar_; }
    MenuBar& menuBar() { return menuBar_; }
    const Palette& ownPalette() const { return ownPalette_; }
    const Palette* selectedPalette() const { return selectedPalette_; }
    // The picture's memory was set up for a newly selected palette this
    // often; the pixels drawn so far carry over.
    std::uint32_t pixelStoreRebuilds() const { return rebuilds_; }
    Point pictureOffset() const { return pictureOffset_; }
    // The buttons were moved this often to follow the picture.
    std::uint32_t buttonMoves() const { return buttonMoves_; }
    const WindowColourTable& colourTable() const { return colours_; }

    bool paletteDirty = false;
    bool fullScreenRequested = false;
    bool fullScreenActive = false;
    bool fullScreenBeforeMinimise = false;
    std::uint16_t pendingCommand = 0;

private:
    void rebuildPixelStore();
    void paint();

    void mouseEvent(const WindowEvent& event);

    Application& application_;
    WindowHost& host_;
    std::string title_;
    ButtonBar buttonBar_;
    MenuBar menuBar_;
    Palette ownPalette_;
    const Palette* paletteSource_ = nullptr;
    const Palette* selectedPalette_ = nullptr;
    std::uint32_t selectedHandle_ = 0;
    WindowColourTable colours_{};
    bool coloursChanged_ = false;
    std::vector<std::uint8_t> pixelStore_;
    bool hasPixelStore_ = false;
    Point pictureOffset_;
    bool created_ = false;
    bool quitRequested_ = false;
    std::uint32_t rebuilds_ = 0;
    std::uint32_t buttonMoves_ = 0;
};

} // namespace velsker

#include "shell/GameWindow.h"

#include "shell/Application.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace velsker {

namespace {

// The index of the palette's darkest colour, the first of several.
std::uint8_t darkestEntry(const Palette& palette)
{
    std::size_t darkest = 0;
    std::uint32_t least = UINT32_MAX;
    for (std::size_t i = 0; i < Palette::EntryCount; ++i) {
        const PaletteEntry& entry = palette.entry(i);
        const std::uint32_t sum = std::uint32_t{entry.red} + entry.green + entry.blue;
        if (sum < least) {
            least = sum;
            darkest = i;
        }
    }
    return static_cast<std::uint8_t>(darkest);
}

} // namespace

GameWindow::GameWindow(Application& application, WindowHost& host, std::string title)
    : application_(application)
    , host_(host)
    , title_(std::move(title))
{
    paletteSource_ = &ownPalette_;
}

GameWindow::~GameWindow()
{
    // The back buffer must not keep pointing into the store that goes now.
    if (hasPixelStore_) {
        Image& image = application_.backBuffer;
        image.create(image.width(), image.height());
    }
}

void GameWindow::setMenuResource(std::uint16_t id)
{
    if (!created_) {
        menuBar_ = MenuBar::fromResource(id);
    }
}

void GameWindow::setBackBufferSize(std::int32_t width, std::int32_t height)
{
    if (created_) {
        return;
    }
    application_.backBuffer.create(width, height);
}

bool GameWindow::create()
{
    if (created_) {
        return true;
    }
    const Image& image = application_.backBuffer;
    created_ = host_.create(title_, image.width() + buttonBar_.width(), image.height());
    if (created_) {
        menuBar_.show(&host_);
        buttonBar_.createWindows(host_);
    }
    return created_;
}

void GameWindow::pumpMessages()
{
    WindowEvent event;
    while (host_.nextEvent(event)) {
        handle(event);
    }
}

void GameWindow::handle(const WindowEvent& event)
{
    switch (event.kind) {
    case WindowEventKind::Command: pendingCommand = event.id; break;
    case WindowEventKind::ButtonClick: {
        // A window that is none of the buttons delivers the id it came
        // with, as a menu item does.
        const std::uint16_t command = buttonBar_.commandFor(event.button);
        pendingCommand = command != 0 ? command : event.id;
        break;
    }
    case WindowEventKind::MouseButton:
    case WindowEventKind::MouseMove: mouseEvent(event); break;
    case WindowEventKind::MaximiseBox: fullScreenRequested = !fullScreenRequested; break;
    case WindowEventKind::Minimise:
        fullScreenBeforeMinimise = fullScreenActive;
        leaveFullScreen();
        break;
    case WindowEventKind::Restore:
        fullScreenActive = false;
        fullScreenRequested = fullScreenBeforeMinimise;
        break;
    case WindowEventKind::Deactivate: leaveFullScreen(); break;
    case WindowEventKind::Close:
        // Closing destroys the window, which ends the program.
        leaveFullScreen();
        requestQuit();
        break;
    case WindowEventKind::Destroy: requestQuit(); break;
    case WindowEventKind::PaletteChanged: paletteDirty = true; break;
    }
}

void GameWindow::mouseEvent(const WindowEvent& event)
{
    Mouse& mouse = application_.mouse;
    if (event.kind == WindowEventKind::MouseButton) {
        if (event.id == WindowEvent::LeftButton) {
            mouse.leftButton(event.down);
        } else if (event.id == WindowEvent::RightButton) {
            mouse.rightButton(event.down);
        }
        return;
    }
    // The position is kept relative to the picture's top-left corner.
    mouse.moved(event.buttons, event.x - pictureOffset_.x, event.y - pictureOffset_.y);
}

std::uint16_t GameWindow::takeCommand()
{
    return std::exchange(pendingCommand, std::uint16_t{0});
}

void GameWindow::requestQuit()
{
    leaveFullScreen();
    quitRequested_ = true;
}

void GameWindow::leaveFullScreen()
{
    if (!fullScreenActive) {
        return;
    }
    fullScreenActive = false;
    fullScreenRequested = false;
    host_.leaveFullScreen();
}

Point GameWindow::pictureOffsetFor(WindowSize client, std::int32_t width, std::int32_t height, std::int32_t barWidth)
{
    // Integer division in C++ rounds toward zero, as the centring wants.
    return {(client.width - width - barWidth) / 2, (client.height - height) / 2};
}

void GameWindow::present()
{
    if (!created_) {
        return;
    }
    if (fullScreenRequested && !fullScreenActive) {
        // A refused mode leaves the request standing; the next present
        // tries again.
        if (host_.enterFullScreen(FullScreenWidth, FullScreenHeight, FullScreenBits)) {
            fullScreenActive = true;
            paletteDirty = true;
        }
    } else if (!fullScreenRequested && fullScreenActive) {
        leaveFullScreen();
        paletteDirty = true;
        buttonBar_.moveAll(0, 0);
    }
    if (paletteDirty) {
        selectedPalette_ = nullptr;
        paletteDirty = false;
    }
    // A palette refilled since it was selected has a new handle and counts
    // as a different one.
    if (paletteSource_ != selectedPalette_ || (paletteSource_ && paletteSource_->handle() != selectedHandle_)) {
        selectedPalette_ = paletteSource_;
        selectedHandle_ = paletteSource_ ? paletteSource_->handle() : 0;
        rebuildPixelStore();
    }
    if (!quitRequested_) {
        paint();
    }
}

void GameWindow::rebuildPixelStore()
{
    ++rebuilds_;
    if (selectedPalette_) {
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            const PaletteEntry& entry = selectedPalette_->entry(i);
            colours_[i] = {entry.red, entry.green, entry.blue};
        }
    }
    coloursChanged_ = true;
    Image& image = application_.backBuffer;
    const std::int32_t width = image.width();
    const std::int32_t height = std::abs(image.height());
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The pixels are kept: the frame timer draws a scene right after it
    // chose the scene's palette, so the store already holds the picture
    // meant for the new colours, and a dialog opened before the next drawn
    // frame shows it too. Only the first store, with nothing drawn yet,
    // starts dark, as the window's background is.
    if (hasPixelStore_ && pixelStore_.size() == size) {
        return;
    }
    pixelStore_.assign(size, darkestEntry(selectedPalette_ ? *selectedPalette_ : ownPalette_));
    image.attachPixels(pixelStore_.data(), width, height);
    hasPixelStore_ = true;
}

void GameWindow::paint()
{
    const Image& image = application_.backBuffer;
    if (!hasPixelStore_ || image.width() <= 0 || image.height() <= 0) {
        return;
    }
    const Point offset = pictureOffsetFor(host_.clientSize(), image.width(), image.height(), buttonBar_.width());
    PresentedFrame frame;
    frame.pixels = image.row(0);
    frame.width = image.width();
    frame.height = image.height();
    frame.pitch = image.pitch();
    frame.colours = &colours_;
    frame.coloursChanged = std::exchange(coloursChanged_, false);
    frame.offsetX = offset.x;
    frame.offsetY = offset.y;
    host_.present(frame);
    if (offset != pictureOffset_) {
        buttonBar_.moveAll(offset.x, offset.y);
        pictureOffset_ = offset;
        ++buttonMoves_;
    }
}

} // namespace velsker

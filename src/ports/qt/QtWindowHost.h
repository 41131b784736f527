#pragma once
// The game's window on the desktop: a top-level window with the menu bar
// and the picture view, driven by the main loop. Waiting events of the
// window system are delivered when the loop asks for the next event, so
// the game's own loop stays in charge; the toolkit never runs a loop of
// its own except inside modal dialogs.
//
// On X11 the toolkit takes a window out of full screen whenever it is
// moved or resized, and shows a minimised window again at any change of
// its state, size or place; so the host changes none of these while the
// window is full screen or minimised.

#include "platform/WindowHost.h"

#include <QObject>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace velsker {

class QtGameWindow;
class PictureView;

class QtWindowHost : public QObject, public WindowHost {
    Q_OBJECT

public:
    // scale: the windowed picture's whole-number scale; largestScale: the
    // largest at which the window fits the screen.
    explicit QtWindowHost(std::int32_t scale = 1, std::int32_t largestScale = 1);
    ~QtWindowHost() override;

    bool create(std::string_view title, std::int32_t clientWidth, std::int32_t clientHeight) override;
    void setMenuBar(const std::vector<MenuEntry>& bar) override;
    void setMenuItemChecked(std::uint16_t id, bool checked) override;
    std::int32_t createButton(std::string_view caption, ButtonPlacement placement, bool multiLine) override;
    void setButtonCaption(std::int32_t button, std::string_view caption) override;
    void moveButton(std::int32_t button, ButtonPlacement placement) override;
    bool nextEvent(WindowEvent& event) override;
    void present(const PresentedFrame& frame) override;
    WindowSize clientSize() override;
    bool enterFullScreen(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) override;
    void leaveFullScreen() override;
    std::int32_t scale() const override { return scale_; }
    std::int32_t largestScale() const override { return largestScale_; }
    void setScale(std::int32_t scale) override;
    void close() override;

    // Puts an event into the queue as if the window system had sent it.
    void queue(const WindowEvent& event);

    // The top-level window, for dialogs' owner and the key source; hidden
    // until create.
    QtGameWindow* window() const { return window_; }
    PictureView* view() const { return view_; }
    // The menu bar's actions in menu order: each top-level item, then the
    // items of its submenu.
    const std::vector<QAction*>& menuActions() const { return actions_; }
    // The command of each of menuActions; 0 for a submenu.
    const std::vector<std::uint16_t>& menuCommands() const { return commands_; }

private:
    void buildMenuBar(const std::vector<MenuEntry>& bar);
    // The window's smallest size becomes its contents', with no largest.
    void constrainToContents();
    // The window takes its contents' size; grown, it is kept on the screen.
    void fitWindowToContents();
    // Out of full screen: the windowed picture, the contents' size and the
    // place from before, kept on the screen when larger than before.
    void showWindowed();
    // Neither full screen nor still laid out for it after leaving it while
    // minimised.
    bool laidOutWindowed() const { return !fullScreen_ && !windowedPending_; }
    // Whether a window of size now is wider or higher than before.
    static bool grew(QSize before, QSize now);
    void showTick(QAction* action, std::uint16_t id);

    std::int32_t scale_;
    std::int32_t largestScale_;
    QtGameWindow* window_ = nullptr;
    PictureView* view_ = nullptr;
    std::vector<MenuEntry> shape_;
    std::vector<QAction*> actions_;
    // The command of each of actions_.
    std::vector<std::uint16_t> commands_;
    // The menu items' key combinations, on the window.
    std::vector<QAction*> keyActions_;
    // The commands whose items show a tick, and those that show none.
    std::map<std::uint16_t, bool> ticks_;
    std::deque<WindowEvent> events_;
    bool pumped_ = false;
    bool created_ = false;
    bool fullScreen_ = false;
    // Where the window was before full screen, and its size there.
    QPoint normalPlace_;
    QSize normalSize_;
    // Full screen was left while minimised: the window manager has the
    // window out of full screen, the window is still laid out for it.
    bool windowedPending_ = false;
};

} // namespace velsker

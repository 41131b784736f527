#pragma once
// The top-level window: menu bar, and the picture view as its client area.
// It turns what the window system does to it into the game's window
// events: the maximise box, F11 and Alt+Enter ask for full screen (the
// window itself is never maximised; Esc leaves full screen too),
// minimising and restoring, and the close box, which only asks the game to
// quit; the window closes when the game lets it.
//
// The window is never smaller than its contents and has no maximum size,
// so window managers offer the maximise box; when one makes the window
// larger anyway while windowed, it snaps back to its contents' size.
//
// Alt pressed and released alone, and F10, open the menu bar's first menu
// for the keyboard.

#include "platform/WindowHost.h"

#include <QMainWindow>
#include <QMargins>

#include <functional>

class QAction;

namespace velsker {

class QtGameWindow : public QMainWindow {
    Q_OBJECT

public:
    using EventSink = std::function<void(const WindowEvent&)>;

    explicit QtGameWindow(EventSink sink);

    // Window state changes made by the host itself are not reported back.
    void setManaging(bool managing) { managing_ = managing; }
    // From now on a close closes the window.
    void allowClose() { closeAllowed_ = true; }
    // Whether the window shows full screen, where Esc leaves it and the
    // window keeps the size it is given.
    void setFullScreenShown(bool shown);
    // Where the window's client area last stood while windowed, neither
    // maximised nor full screen: its own place, which the frame around it
    // does not change.
    QPoint windowedPlace() const { return windowedPlace_; }
    // Lays out a window that grows at the client area given, moved, frame
    // and all, the least it takes to lie in its screen's available area
    // (to the area's top left corner when larger), as window managers
    // place a new window. The frame is the one the window system has
    // now, or while there is none, the one last seen windowed: just out of
    // full screen, the window manager may not have put it back yet. Place
    // and size go in one request: a second request right after a first may
    // be answered by the window manager's reply to the first, which puts
    // the window back where it was.
    void placeGrown(const QRect& client);
    // Opens the menu bar's first menu, as Alt or F10 does.
    void openMenuBar();
    // Starts watching the keys for Alt alone; once the window is shown,
    // so that the watch sees every key before anyone takes it.
    void watchAltKey();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void snapBack();
    // Keeps the frame that the window system has around the window now,
    // while it is windowed and framed.
    void noteWindowedFrame();
    // The client area moved onto the available area; see placeGrown.
    QRect onScreen(const QRect& client) const;

    EventSink sink_;
    QAction* leaveFullScreenKey_ = nullptr;
    bool managing_ = false;
    bool closeAllowed_ = false;
    bool fullScreenShown_ = false;
    bool snapPending_ = false;
    QPoint windowedPlace_;
    // The frame around the window when last seen windowed and framed.
    QMargins windowedFrame_;
    // Alt went down with no other key or button since.
    bool altAlone_ = false;
};

} // namespace velsker

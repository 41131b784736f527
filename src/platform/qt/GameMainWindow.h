#pragma once
// The top-level window: menu bar, and the picture view as its client area.
// It turns what the window system does to it into the game's window
// events: the maximise box and the toolkit's full-screen key ask for full
// screen (the window itself is never maximised), minimising and restoring,
// and the close box, which only asks the game to quit; the window closes
// when the game lets it.

#include "platform/WindowHost.h"

#include <QMainWindow>

#include <functional>

namespace velsker {

class GameMainWindow : public QMainWindow {
    Q_OBJECT

public:
    using EventSink = std::function<void(const WindowEvent&)>;

    explicit GameMainWindow(EventSink sink);

    // Window state changes made by the host itself are not reported back.
    void setManaging(bool managing) { managing_ = managing; }
    // From now on a close closes the window.
    void allowClose() { closeAllowed_ = true; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    EventSink sink_;
    bool managing_ = false;
    bool closeAllowed_ = false;
};

} // namespace velsker

#include "platform/qt/GameMainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <utility>

namespace velsker {

GameMainWindow::GameMainWindow(EventSink sink)
    : sink_(std::move(sink))
{
    // A caption with the system menu, minimise, maximise and close boxes,
    // and no sizing border: the size is fixed while windowed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto* fullScreenKey = new QAction(this);
    fullScreenKey->setShortcuts(QKeySequence::FullScreen);
    fullScreenKey->setShortcutContext(Qt::WindowShortcut);
    connect(fullScreenKey, &QAction::triggered, this, [this] { sink_(WindowEvent{WindowEventKind::MaximiseBox}); });
    addAction(fullScreenKey);
}

void GameMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || managing_) {
        return;
    }
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    const Qt::WindowStates now = windowState();
    if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized)) {
        sink_(WindowEvent{WindowEventKind::Minimise});
    } else if ((before & Qt::WindowMinimized) && !(now & Qt::WindowMinimized)) {
        sink_(WindowEvent{WindowEventKind::Restore});
    }
    if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized)) {
        // The maximise box asks for full screen instead; the window goes
        // back to its size once the window system has finished.
        QTimer::singleShot(0, this, [this] {
            managing_ = true;
            setWindowState(windowState() & ~Qt::WindowMaximized);
            managing_ = false;
        });
        sink_(WindowEvent{WindowEventKind::MaximiseBox});
    }
}

void GameMainWindow::closeEvent(QCloseEvent* event)
{
    if (closeAllowed_) {
        event->accept();
        return;
    }
    event->ignore();
    sink_(WindowEvent{WindowEventKind::Close});
}

} // namespace velsker

#include "ports/qt/QtGameWindow.h"

#include "ports/qt/X11WindowManager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <utility>

namespace velsker {

namespace {

// F11 and Alt+Enter on every desktop, and the desktop's own full-screen
// key where it has another (Ctrl+F11 on some).
QList<QKeySequence> fullScreenKeys()
{
    QList<QKeySequence> keys{
        QKeySequence(Qt::Key_F11), QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::FullScreen)) {
        // The same key twice on one action would be ambiguous and do nothing.
        if (!keys.contains(key)) {
            keys << key;
        }
    }
    return keys;
}

} // namespace

QtGameWindow::QtGameWindow(EventSink sink)
    : sink_(std::move(sink))
{
    // A caption with the system menu, minimise, maximise and close boxes.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto* fullScreenKey = new QAction(this);
    fullScreenKey->setShortcuts(fullScreenKeys());
    fullScreenKey->setShortcutContext(Qt::WindowShortcut);
    connect(fullScreenKey, &QAction::triggered, this, [this] { sink_(WindowEvent{WindowEventKind::MaximiseBox}); });
    addAction(fullScreenKey);

    // Esc leaves full screen; windowed it stays free for whoever wants it.
    leaveFullScreenKey_ = new QAction(this);
    leaveFullScreenKey_->setShortcut(QKeySequence(Qt::Key_Escape));
    leaveFullScreenKey_->setShortcutContext(Qt::WindowShortcut);
    leaveFullScreenKey_->setEnabled(false);
    connect(leaveFullScreenKey_, &QAction::triggered, this, [this] {
        if (fullScreenShown_) {
            sink_(WindowEvent{WindowEventKind::MaximiseBox});
        }
    });
    addAction(leaveFullScreenKey_);

    auto* menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    connect(menuKey, &QAction::triggered, this, &QtGameWindow::openMenuBar);
    addAction(menuKey);
}

void QtGameWindow::setFullScreenShown(bool shown)
{
    fullScreenShown_ = shown;
    leaveFullScreenKey_->setEnabled(shown);
}

void QtGameWindow::openMenuBar()
{
    for (QAction* action : menuBar()->actions()) {
        if (action->menu() && action->isEnabled()) {
            // Opened from the keyboard, its first item is the current one.
            menuBar()->setActiveAction(action);
            const QList<QAction*> items = action->menu()->actions();
            if (!items.isEmpty()) {
                action->menu()->setActiveAction(items.first());
            }
            return;
        }
    }
}

void QtGameWindow::watchAltKey()
{
    qApp->installEventFilter(this);
}

bool QtGameWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // A key that is a shortcut (Alt+Enter) arrives only as the override.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            altAlone_ = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        }
        break;
    }
    case QEvent::KeyRelease: {
        // The release reaches the window system's window first, then the
        // widget with the focus; the widget's counts.
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this || key->key() != Qt::Key_Alt || key->isAutoRepeat()) {
            break;
        }
        if (std::exchange(altAlone_, false) && !QApplication::activePopupWidget()) {
            openMenuBar();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate: altAlone_ = false; break;
    case QEvent::Hide:
        // A menu closed: unless another one opened instead (an arrow
        // walked on), the keys go back to the game at once instead of
        // staying with the menu bar.
        if (qobject_cast<QMenu*>(watched)) {
            QTimer::singleShot(0, this, [this] {
                QWidget* focus = QApplication::focusWidget();
                if (!QApplication::activePopupWidget() && (!focus || focus == menuBar()) && centralWidget()) {
                    centralWidget()->setFocus(Qt::OtherFocusReason);
                }
            });
        }
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void QtGameWindow::changeEvent(QEvent* event)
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
            snapBack();
        });
        sink_(WindowEvent{WindowEventKind::MaximiseBox});
    }
}

void QtGameWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    noteWindowedFrame();
    // A window manager that resized the window (a drag at its edge, a
    // maximise it did on its own) gets the contents' size back, once it has
    // finished.
    if (!managing_ && !fullScreenShown_ && !snapPending_ && size() != minimumSize()) {
        snapPending_ = true;
        QTimer::singleShot(0, this, [this] {
            snapPending_ = false;
            snapBack();
        });
    }
}

void QtGameWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!fullScreenShown_ && windowState() == Qt::WindowNoState) {
        windowedPlace_ = geometry().topLeft();
    }
    noteWindowedFrame();
}

void QtGameWindow::noteWindowedFrame()
{
    if (fullScreenShown_ || windowState() != Qt::WindowNoState || !windowHandle()) {
        return;
    }
    // The window system's own record, not the one the widget keeps from
    // its last move: a window manager that frames a window where it stands
    // (one that starts after it, or comes back) never moves it.
    const QMargins margins = windowHandle()->frameMargins();
    // None while the window manager has yet to frame the window, or to put
    // the frame back after full screen.
    if (!margins.isNull()) {
        windowedFrame_ = margins;
    }
}

void QtGameWindow::placeGrown(const QRect& client)
{
    noteWindowedFrame();
    setGeometry(onScreen(client));
}

QRect QtGameWindow::onScreen(const QRect& client) const
{
    const QScreen* screen = this->screen();
    if (!screen) {
        return client;
    }
    const QRect area = screen->availableGeometry();
    const QRect frame = client.marginsAdded(windowedFrame_);
    const QPoint place(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
        std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return client.translated(place - frame.topLeft());
}

void QtGameWindow::snapBack()
{
    if (fullScreenShown_ || (windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))) {
        return;
    }
    // The size alone: a resize reported just now may be an old one, from
    // before a move the window manager has made since, and the toolkit's
    // resize would ask for the window back at that old place.
    if (size() != minimumSize() && !askForSize(this, minimumSize())) {
        resize(minimumSize());
    }
}

void QtGameWindow::closeEvent(QCloseEvent* event)
{
    if (closeAllowed_) {
        event->accept();
        return;
    }
    event->ignore();
    sink_(WindowEvent{WindowEventKind::Close});
}

} // namespace velsker

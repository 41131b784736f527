#include "ports/qt/QtKeySource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

#include <optional>

namespace velsker {

namespace {

std::optional<Key> gameKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_F1: return Key::F1;
    default: return std::nullopt;
    }
}

} // namespace

QtKeySource::QtKeySource()
{
    qApp->installEventFilter(this);
}

bool QtKeySource::keyDown(Key key)
{
    const auto i = static_cast<std::size_t>(key);
    const bool down = held_[i] || pressed_[i];
    pressed_[i] = false;
    return down;
}

bool QtKeySource::gameWindowInForeground()
{
    return window_ && window_->isActiveWindow();
}

bool QtKeySource::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate && watched == window_) {
        held_.fill(false);
        pressed_.fill(false);
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    // Only keys meant for the game's window: a dialog's keys are its own.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!window_ || !widget || widget->window() != window_) {
        return false;
    }
    // The menu bar walked from the keyboard takes the arrows and Enter.
    if (qobject_cast<QMenuBar*>(widget)) {
        return false;
    }
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const auto key = gameKey(keyEvent->key());
    if (!key || keyEvent->isAutoRepeat()) {
        return false;
    }
    const auto i = static_cast<std::size_t>(*key);
    if (type == QEvent::KeyPress) {
        held_[i] = true;
        pressed_[i] = true;
    } else {
        held_[i] = false;
    }
    // Space and the arrows belong to the game, not to whatever widget has
    // the focus.
    return true;
}

} // namespace velsker

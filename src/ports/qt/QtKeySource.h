#pragma once
// The keys the game reads, from the key events of the game's window. A key
// reads as down while it is held and also once after a press that ended
// before the game looked, so a tap between two frames is not lost. Keys
// count only while the game's window is the active one; leaving it
// forgets what was held, as its releases go elsewhere.

#include "platform/KeySource.h"

#include <QObject>

#include <array>

class QWidget;

namespace velsker {

class QtKeySource : public QObject, public KeySource {
    Q_OBJECT

public:
    QtKeySource();
    // The window whose keys count; null until it exists.
    void setWindow(QWidget* window) { window_ = window; }

    bool keyDown(Key key) override;
    bool gameWindowInForeground() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_ = nullptr;
    std::array<bool, KeyCount> held_{};
    std::array<bool, KeyCount> pressed_{};
};

} // namespace velsker

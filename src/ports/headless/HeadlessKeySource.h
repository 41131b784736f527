#pragma once
// Keys set from a script. A key that went down reads as down at the next
// query even when it went up again before it, as the desktop's asynchronous
// key state does; the latch is then cleared. While the window lacks the
// focus the keys keep their state, but a press made and released entirely
// in that time is forgotten when the focus comes back.

#include "platform/KeySource.h"

#include <array>
#include <cstddef>

namespace velsker {

class HeadlessKeySource : public KeySource {
public:
    bool keyDown(Key key) override;
    bool gameWindowInForeground() override { return focused_; }

    void press(Key key);
    void release(Key key);
    void setFocus(bool focused);

    // The level alone, without touching the latch.
    bool held(Key key) const { return held_[index(key)]; }

private:
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }

    std::array<bool, KeyCount> held_{};
    std::array<bool, KeyCount> pressedSinceQuery_{};
    bool focused_ = true;
};

} // namespace velsker

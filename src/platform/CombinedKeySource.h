#pragma once
// The keys of two sources together, as the desktop reads the keyboard and
// the game controllers: a key is down while either has it down. Both are
// asked every time, so that each clears its own latch. Whether the game's
// window is in the foreground is the first source's to say.

#include "platform/KeySource.h"

namespace velsker {

class CombinedKeySource : public KeySource {
public:
    CombinedKeySource(KeySource& window, KeySource& other);

    bool keyDown(Key key) override;
    bool gameWindowInForeground() override;

private:
    KeySource& window_;
    KeySource& other_;
};

} // namespace velsker

#pragma once
// The game's keys from the page's keydown and keyup events (page script:
// velsker-page.js keeps them, latching a press until it is read). Keys
// count only while the page has the focus and is visible, and not while a
// dialog is open.

#include "platform/KeySource.h"

namespace velsker {

class WebKeySource : public KeySource {
public:
    bool keyDown(Key key) override;
    bool gameWindowInForeground() override;
};

} // namespace velsker

#pragma once
// Keys for the game as the bot decides them, the game window always in the
// foreground.

#include "game/Bot.h"
#include "platform/KeySource.h"

namespace velsker::bench {

class BotKeySource : public KeySource {
public:
    BotKeys keys;
    bool keyDown(Key key) override
    {
        switch (key) {
        case Key::Up: return keys.up;
        case Key::Down: return keys.down;
        case Key::Space: return keys.space;
        default: return false;
        }
    }
    bool gameWindowInForeground() override { return true; }
};

} // namespace velsker::bench

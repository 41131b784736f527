#pragma once
// A player for scripts, soak tests and benchmarks. Each frame it looks at
// the game and says which keys to hold in the next one: it starts games,
// catches the empties that come back, serves the lanes whose walking guests
// have no glass coming, and leaves empty lanes alone. A key it pressed is
// released in the following frame, so every press is seen as a new one.

#include <cstdint>

namespace velsker {

class BarGame;

struct BotKeys {
    bool up = false;
    bool down = false;
    bool space = false;
};

class Bot {
public:
    BotKeys decide(const BarGame& game);

private:
    // The lane to stand on and whether to serve there; -1 when nothing
    // needs doing.
    struct Plan {
        std::int32_t lane = -1;
        bool serve = false;
    };
    Plan plan(const BarGame& game) const;

    bool released_ = true;
};

} // namespace velsker

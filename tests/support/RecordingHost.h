#pragma once
// The game's host as a test sees it: the last command the game posted and
// the last palette it chose, with no window behind them.

#include "game/GameEnvironment.h"

#include <cstdint>

namespace velsker::test {

class RecordingHost : public GameHost {
public:
    void postCommand(std::uint16_t id) override { command = id; }
    void setPaletteSource(const Palette* palette) override { lastPalette = palette; }
    std::uint16_t command = 0;
    const Palette* lastPalette = nullptr;
};

} // namespace velsker::test

#pragma once
// A tune player that plays nothing but remembers whether it was asked to.

#include "game/GameEnvironment.h"

namespace velsker {

class SilentMusic : public MusicControl {
public:
    void play() override { playing_ = true; }
    void stop() override { playing_ = false; }
    bool playing() const { return playing_; }

private:
    bool playing_ = false;
};

} // namespace velsker

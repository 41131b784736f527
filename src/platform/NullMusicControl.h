#pragma once
// A tune player that plays nothing but remembers whether it was asked to.

#include "platform/MusicControl.h"

namespace velsker {

class NullMusicControl : public MusicControl {
public:
    void play() override { playing_ = true; }
    void stop() override { playing_ = false; }
    bool playing() const { return playing_; }

private:
    bool playing_ = false;
};

} // namespace velsker

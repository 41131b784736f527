#pragma once
// A tune player that plays nothing and counts how often it was started and
// stopped.

#include "game/GameEnvironment.h"

namespace velsker::test {

class RecordingMusic : public MusicControl {
public:
    void play() override { ++plays; }
    void stop() override { ++stops; }
    int plays = 0;
    int stops = 0;
};

} // namespace velsker::test

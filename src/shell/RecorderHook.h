#pragma once
// Drives a game recorder from the session loop: each iteration is opened
// before it runs and closed after, and the commands the pump delivered are
// written in between.

#include "ports/headless/GameRecorder.h"
#include "shell/SessionHook.h"

namespace velsker {

class RecorderHook : public SessionHook {
public:
    explicit RecorderHook(GameRecorder& recorder)
        : recorder_(recorder)
    {
    }

    void beforeFrame(Program&, std::uint32_t frame) override { recorder_.beginIteration(frame); }
    void commandPumped(std::uint32_t, std::uint16_t command) override { recorder_.commandPumped(command); }
    void afterFrame(Program&, std::uint32_t) override { recorder_.endIteration(); }

private:
    GameRecorder& recorder_;
};

} // namespace velsker

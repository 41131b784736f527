#pragma once
// The one session loop of every front end: start-up, then the program's
// iterations until the window asks to quit or a hook ends the session, then
// shutdown; the hooks are called around each step in the order they were
// added.

#include "shell/SessionHook.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velsker {

class Program;

class SessionLoop {
public:
    explicit SessionLoop(Program& program);

    // The hook must outlive the loop's run.
    void add(SessionHook& hook);

    // 0 after a complete session, 1 when a hook could not write its output.
    int run();

private:
    Program& program_;
    std::vector<SessionHook*> hooks_;
};

// Ends the session after a given number of iterations.
class FrameLimit : public SessionHook {
public:
    explicit FrameLimit(std::uint32_t frames)
        : frames_(frames)
    {
    }
    bool ends(std::uint32_t frame) override { return frame >= frames_; }

private:
    std::uint32_t frames_;
};

} // namespace velsker

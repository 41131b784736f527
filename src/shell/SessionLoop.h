#pragma once
// The one session loop of every front end: start-up, then the program's
// iterations until the window asks to quit or a hook ends the session, then
// shutdown; the hooks are called around each step in the order they were
// added.

#include "platform/QuitRequests.h"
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

// Ends the session when a request to quit came from outside (an interrupt
// or a termination signal), so that it ends as at any quit: the play time
// stored, the recording and the logs written.
class QuitOnRequest : public SessionHook {
public:
    explicit QuitOnRequest(QuitRequests& requests)
        : requests_(requests)
    {
    }
    bool ends(std::uint32_t) override { return requests_.requested(); }

private:
    QuitRequests& requests_;
};

} // namespace velsker

/*
 * Runs a session step by step through its hooks; a limit of 0 frames still starts up and shuts
 * down.
 */
#include "shell/SessionLoop.h"

#include "shell/Program.h"

#include <algorithm>

namespace velsker {

SessionLoop::SessionLoop(Program& program)
    : program_(program)
{
}

void SessionLoop::add(SessionHook& hook)
{
    hooks_.push_back(&hook);
}

int SessionLoop::run()
{
    for (SessionHook* hook : hooks_) {
        hook->beforeStartUp(program_);
    }
    std::uint32_t frame = 0;
    // Set before startUp, so a command pumped there is reported as frame 0; it reads the loop's
    // counter by reference.
    program_.onCommandPumped = [this, &frame](std::uint16_t command) {
        for (SessionHook* hook : hooks_) {
            hook->commandPumped(frame, command);
        }
    };
    program_.startUp();
    for (SessionHook* hook : hooks_) {
        hook->started(program_);
    }
    const auto ends = [this, &frame] {
        return std::any_of(hooks_.begin(), hooks_.end(), [frame](SessionHook* hook) { return hook->ends(frame); });
    };
    for (; program_.running() && !ends(); ++frame) {
        for (SessionHook* hook : hooks_) {
            hook->beforeFrame(program_, frame);
        }
        program_.iterate();
        for (SessionHook* hook : hooks_) {
            hook->afterFrame(program_, frame);
        }
    }
    program_.shutDown();
    // The callback refers to the local frame, so it must not outlive this call.
    program_.onCommandPumped = nullptr;
    bool written = true;
    for (SessionHook* hook : hooks_) {
        // finished() stands left of && so that every hook is called even after one failed.
        written = hook->finished(program_) && written;
    }
    return written ? 0 : 1;
}

} // namespace velsker

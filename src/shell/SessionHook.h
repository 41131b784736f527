#pragma once
// What a front end adds to the session loop around the program's own
// start-up, iterations and shutdown: pacing, replaying a script, the bot,
// recording, the state log, screenshots. Every step has a default that does
// nothing, so a hook implements only its own.

#include <cstdint>

namespace velsker {

class Program;

class SessionHook {
public:
    virtual ~SessionHook() = default;

    // Before start-up, when the program's parts exist but nothing ran.
    virtual void beforeStartUp(Program&) {}
    // After start-up, before the first iteration.
    virtual void started(Program&) {}
    // Whether the session ends before iteration frame: the end of a replay
    // or of a bounded run.
    virtual bool ends(std::uint32_t /*frame*/) { return false; }
    // Before each iteration.
    virtual void beforeFrame(Program&, std::uint32_t /*frame*/) {}
    // During each iteration, the command the message pump left in the
    // mailbox (0 for none), before the game can post its own.
    virtual void commandPumped(std::uint32_t /*frame*/, std::uint16_t /*command*/) {}
    // After each iteration.
    virtual void afterFrame(Program&, std::uint32_t /*frame*/) {}
    // After shutdown: the hook writes what it kept. False when something
    // it had to write could not be written, during the run or now.
    virtual bool finished(Program&) { return true; }
};

} // namespace velsker

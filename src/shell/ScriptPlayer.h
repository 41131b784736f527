#pragma once
// Plays a script into the program: before each iteration, that iteration's
// keys, focus changes and stalls go to the headless key source and clock,
// and its commands and focus losses to the window's event queue.

#include "platform/WindowHost.h"
#include "shell/SessionHook.h"

#include <functional>

namespace velsker {

class HeadlessClock;
class HeadlessKeySource;
class HeadlessScript;

class ScriptPlayer : public SessionHook {
public:
    using Queue = std::function<void(const WindowEvent&)>;

    // Each must outlive the player.
    ScriptPlayer(const HeadlessScript& script, HeadlessClock& clock, HeadlessKeySource& keys, Queue queue);

    void beforeFrame(Program&, std::uint32_t frame) override;

private:
    const HeadlessScript& script_;
    HeadlessClock& clock_;
    HeadlessKeySource& keys_;
    Queue queue_;
};

} // namespace velsker

#pragma once
// One timed directive of a script: what happens at the start of which
// main-loop iteration.

#include "platform/KeySource.h"

#include <cstdint>

namespace velsker {

enum class ScriptActionType : std::uint8_t { KeyDown, KeyUp, Command, FocusOff, FocusOn, Stall };

struct ScriptAction {
    std::uint32_t frame = 0;
    ScriptActionType type = ScriptActionType::Command;
    Key key = Key::Enter;
    // The command id or the stall in milliseconds.
    std::uint32_t value = 0;
    // Where the reader found it; 0 for one made in code.
    std::int32_t line = 0;
};

} // namespace velsker

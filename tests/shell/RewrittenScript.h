#pragma once
// A script written again with the writer, directive by directive, in the
// order of its lines: for a script in the writer's form, its text without
// the comments.

#include "ports/headless/HeadlessScript.h"
#include "ports/headless/ScriptWriter.h"

#include <string>

namespace velsker {

inline std::string rewrittenScript(const HeadlessScript& script)
{
    ScriptWriter writer;
    auto action = script.actions().begin();
    auto answer = script.answers().begin();
    while (action != script.actions().end() || answer != script.answers().end()) {
        if (answer == script.answers().end() || (action != script.actions().end() && action->line < answer->line)) {
            writer.action(*action++);
        } else {
            writer.answer(*answer++);
        }
    }
    return writer.text();
}

} // namespace velsker

#include "ports/headless/ScriptError.h"

#include "platform/TerminalText.h"

namespace velsker {

std::string ScriptError::text() const
{
    if (kind == Kind::Syntax) {
        std::string out = path.empty() ? std::string() : TerminalText::escape(path) + ": ";
        return out + "line " + std::to_string(line) + ": " + message;
    }
    std::string out = "cannot read the script " + TerminalText::escape(path);
    if (!message.empty()) {
        out += ": " + message;
    }
    return out;
}

} // namespace velsker

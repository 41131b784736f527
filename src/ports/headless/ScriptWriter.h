#pragma once
// Writes scripts: every directive and every dialog answer in the one form
// the reader reads back to the same values (docs/headless.md). Recordings
// and the bot's keys are written with it.

#include "platform/KeySource.h"
#include "ports/headless/DialogAnswer.h"
#include "ports/headless/ScriptAction.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velsker {

class ScriptWriter {
public:
    // "# TEXT", one comment line per line of text.
    void comment(std::string_view text);

    // "at FRAME key NAME down|up", "at FRAME command ID", "at FRAME focus
    // on|off", "at FRAME stall MS".
    void action(const ScriptAction& action);
    void key(std::uint32_t frame, Key key, bool down);
    void command(std::uint32_t frame, std::uint16_t id);
    void focus(std::uint32_t frame, bool on);
    void stall(std::uint32_t frame, std::uint32_t milliseconds);

    // "answer KIND FIELD=TEXT... BUTTON... wait=MS": the fields that are
    // present, escaped, then the buttons; the wait always.
    void answer(const DialogAnswer& answer);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace velsker

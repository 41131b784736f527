/*
 * Checks the whole list after each frame, so several pictures may share a frame and their order
 * does not matter.
 */
#include "shell/Screenshots.h"

#include "platform/TerminalText.h"

#include <utility>

namespace velsker {

Screenshots::Screenshots(std::vector<Screenshot> shots, Taker take, std::ostream& errors)
    : shots_(std::move(shots))
    , take_(std::move(take))
    , errors_(errors)
{
}

void Screenshots::afterFrame(Program& program, std::uint32_t frame)
{
    for (const Screenshot& shot : shots_) {
        std::string error;
        if (shot.frame == frame && !take_(program, shot.path, error)) {
            errors_ << "velsker-vidurezar: cannot write the screenshot " << TerminalText::escape(shot.path)
                    << (error.empty() ? "" : ": " + TerminalText::escape(error)) << '\n';
            // Never set back to true: one failed picture makes finished() return false, though
            // later ones are still taken.
            written_ = false;
        }
    }
}

} // namespace velsker

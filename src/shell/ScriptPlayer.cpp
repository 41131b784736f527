/*
 * Keeps no position of its own: each call passes the frame number to the script along with the
 * clock, keys and queue.
 */
#include "shell/ScriptPlayer.h"

#include "ports/headless/HeadlessScript.h"

#include <utility>

namespace velsker {

ScriptPlayer::ScriptPlayer(const HeadlessScript& script, HeadlessClock& clock, HeadlessKeySource& keys, Queue queue)
    : script_(script)
    , clock_(clock)
    , keys_(keys)
    , queue_(std::move(queue))
{
}

void ScriptPlayer::beforeFrame(Program&, std::uint32_t frame)
{
    script_.apply(frame, clock_, keys_, queue_);
}

} // namespace velsker

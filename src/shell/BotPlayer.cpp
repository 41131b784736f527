/*
 * Compares what the bot wants with what it already holds and passes just the differences on to the
 * key source and the script lines.
 */
#include "shell/BotPlayer.h"

#include "ports/headless/HeadlessKeySource.h"
#include "shell/Program.h"

namespace velsker {

BotPlayer::BotPlayer(HeadlessKeySource& keys)
    : keys_(keys)
{
}

void BotPlayer::beforeFrame(Program& program, std::uint32_t frame)
{
    // Without a game there is nothing to decide on, so keys already held stay as they are.
    if (program.game() == nullptr) {
        return;
    }
    const BotKeys wanted = bot_.decide(*program.game());
    hold(frame, Key::Up, held_.up, wanted.up);
    hold(frame, Key::Down, held_.down, wanted.down);
    hold(frame, Key::Space, held_.space, wanted.space);
}

void BotPlayer::hold(std::uint32_t frame, Key key, bool& held, bool wanted)
{
    if (held == wanted) {
        return;
    }
    held = wanted;
    if (wanted) {
        keys_.press(key);
    } else {
        keys_.release(key);
    }
    lines_.key(frame, key, wanted);
}

} // namespace velsker

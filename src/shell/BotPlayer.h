#pragma once
// The bot at the keys: before each iteration, after the script's own
// directives, it holds the arrow keys and space as it decides, and keeps
// every change as a script line so the game can be played again without it.

#include "game/Bot.h"
#include "ports/headless/ScriptWriter.h"
#include "shell/SessionHook.h"

#include <string>

namespace velsker {

class HeadlessKeySource;
enum class Key : std::uint8_t;

class BotPlayer : public SessionHook {
public:
    explicit BotPlayer(HeadlessKeySource& keys);

    void beforeFrame(Program& program, std::uint32_t frame) override;

    // The keys pressed and released, as script lines.
    const std::string& keysText() const { return lines_.text(); }

private:
    void hold(std::uint32_t frame, Key key, bool& held, bool wanted);

    HeadlessKeySource& keys_;
    Bot bot_;
    BotKeys held_; // what the bot holds down now
    ScriptWriter lines_;
};

} // namespace velsker

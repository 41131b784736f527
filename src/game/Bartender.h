#pragma once
// The player's figure at the bartender's end of one of the four counters:
// steps between counters with Up and Down (wrapping round), serves a full
// glass down its counter with space, and shows the lost and cheering poses.

#include "game/GameGlobals.h"
#include "graphics/AnimatedSprite.h"

#include <cstdint>

namespace velsker {

class Bartender : public AnimatedSprite {
public:
    // Poses in the bar frame set.
    static constexpr std::uint16_t ReachBackFrame = 0;
    static constexpr std::uint16_t PushFrame = 1;
    static constexpr std::uint16_t LostFrame = 2;
    static constexpr std::uint16_t CheeringFrame = 3;
    static constexpr std::uint16_t StandingFrame = 4;

    // The frame set (not owned) holds the poses and the glasses' frames.
    Bartender(FrameSet* frames, GameServices& services);

    // Key handling through the controller: serving and changing counters.
    void move() override;
    // Launches a glass handed over by the serve, and shows the lost or
    // cheering pose.
    void tick() override;
    // Back to the top counter, not serving, no outcome.
    void reset();

    // Sets lost and warningSignal and freezes the game; several warning
    // events in one frame thereby count as one warning.
    void raiseWarning();

    // The frame last shown.
    std::uint16_t frame() const { return frame_; }

    // Lane of a glass to launch at the next tick; -1 for none.
    std::int32_t pendingGlassLane = -1;
    bool lost = false;
    bool levelDone = false;
    bool warningSignal = false;
    std::int32_t lane = 0;
    // A lane step pressed while serving, taken when the serve ends.
    std::int32_t pendingMove = 0;
    std::int32_t serveStep = 0;
    bool serving = false;

private:
    void show(std::uint16_t frame);
    void showAt(std::uint16_t frame, float atX, float atY);

    FrameSet* glassFrames_;
    GameServices& services_;
    std::uint16_t frame_ = 0;
};

} // namespace velsker

#pragma once
// A beer glass on a counter: slides full towards the door until a walking
// guest takes it, is hidden while the guest drinks, then slides back empty
// to be caught by the bartender. A full glass past the door end, or an
// empty one that falls off the bartender's end, breaks: a warning.

#include "game/GameGlobals.h"
#include "graphics/AnimatedSprite.h"

#include <cstdint>

namespace velsker {

class Glass : public AnimatedSprite {
public:
    static constexpr std::uint16_t FullFrame = 5;
    static constexpr std::uint16_t EmptyFrame = 6;
    static constexpr std::uint16_t BrokenFullFrame = 7;
    static constexpr std::uint16_t BrokenEmptyFrame = 8;
    static constexpr std::int32_t FallFrames = 10;

    // A full glass at the launch position of lane 0 to 3, on the bar frame
    // set (not owned).
    Glass(FrameSet* frames, std::int32_t lane, GameServices& services);

    void move() override;
    // Breaking, catching by the bartender, falling, and the frame to show.
    void tick() override;

    // The frame last shown.
    std::uint16_t frame() const { return frame_; }

    bool empty = false;
    bool held = false;
    std::int32_t lane = 0;
    std::int32_t fallTimer = 0;
    bool broken = false;
    bool breakReported = false;
    bool falling = false;

private:
    void show(std::uint16_t frame);

    GameServices& services_;
    std::uint16_t frame_ = FullFrame;
};

} // namespace velsker

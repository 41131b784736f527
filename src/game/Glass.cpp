/*
 * Slides a glass along its counter until it is caught or breaks. move only turns the state flags
 * into motion and visibility, while tick changes those flags by position and picks the frame.
 * Guests set held and empty from outside.
 */
#include "game/Glass.h"

#include "game/Bartender.h"
#include "game/GameLists.h"
#include "game/LaneGeometry.h"
#include "game/SoundDevice.h"

namespace velsker {
// The mask keeps the table index within 0 to 3; lane 5 would become 1.
Glass::Glass(FrameSet* frames, std::int32_t glassLane, GameServices& services)
    : AnimatedSprite(frames)
    , lane(glassLane & 3)
    , services_(services)
{
    const lanes::GlassLane& geometry = lanes::Glasses[static_cast<std::size_t>(lane)];
    setPosition(geometry.launchX, geometry.launchY, 0.0f);
    show(FullFrame);
}

void Glass::move()
{
    if (broken)
        return;
    if (falling) {
        offsetBy(0.0f, 4.0f);
    } else if (held) {
        visible = false;
    } else {
        visible = true;
        offsetBy(empty ? 2.0f : -4.0f, 0.0f);
    }
}

void Glass::tick()
{
    const lanes::GlassLane& geometry = lanes::Glasses[static_cast<std::size_t>(lane)];
    const std::int32_t atX = ix();

    if (!broken && atX < geometry.doorEndX)
        broken = true;

    if (empty && atX > geometry.catchingZoneStartX && !broken && !falling) {
        bool caught = false;
        // A catch works anywhere past the zone start, but no longer once the glass is falling.
        if (TheBartender != nullptr && TheBartender->lane == lane) {
            expired = true;
            caught = true;
        }
        if (atX > geometry.bartenderEndX && !caught) {
            falling = true;
            fallTimer = FallFrames;
        }
    }

    // This also runs in the tick that starts the fall, so 10 drops to 9 at once and the glass
    // breaks nine ticks later.
    if (falling) {
        fallTimer -= 1;
        if (fallTimer == 0) {
            falling = false;
            broken = true;
        }
    }

    if (broken) {
        // broken stays set, so this latch keeps the warning from repeating every tick.
        if (!breakReported) {
            breakReported = true;
            if (TheBartender != nullptr)
                TheBartender->raiseWarning();
            services_.sound.playEffect(WarningSound);
        }
        show(empty ? BrokenEmptyFrame : BrokenFullFrame);
    } else {
        show(empty ? EmptyFrame : FullFrame);
    }
}

void Glass::show(std::uint16_t frame)
{
    frame_ = frame;
    setFrame(frame);
}

} // namespace velsker

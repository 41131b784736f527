#include "game/Bartender.h"

#include "game/GameLists.h"
#include "game/Glass.h"
#include "game/LaneGeometry.h"
#include "game/SoundDevice.h"
#include "graphics/InputDevice.h"

#include <memory>

namespace velsker {
namespace {

// The lane's spots for the standing pose and the two serving poses.
const lanes::BartenderLane& spotsOf(std::int32_t lane)
{
    return lanes::Bartender[static_cast<std::size_t>(lane & 3)];
}

} // namespace

Bartender::Bartender(FrameSet* frames, GameServices& services)
    : AnimatedSprite(frames)
    , glassFrames_(frames)
    , services_(services)
{
    show(StandingFrame);
    reset();
}

void Bartender::reset()
{
    pendingGlassLane = -1;
    lane = 0;
    serving = false;
    levelDone = false;
    lost = false;
    warningSignal = false;
    serveStep = 0;
    pendingMove = 0;
}

void Bartender::raiseWarning()
{
    lost = true;
    warningSignal = true;
    FreezeFlag = 1;
}

void Bartender::move()
{
    if (FreezeFlag != 0 || controller == nullptr)
        return;
    InputDevice& keys = *controller;

    if (!serving && keys.button1Edge > 0) {
        // The press is used up: a lane key of the same frame is dropped too.
        keys.reset();
        serving = true;
        serveStep = 0;
    }

    if (serving) {
        if (serveStep == 0 || serveStep == 1) {
            const lanes::Spot& spot = spotsOf(lane).firstServing;
            showAt(ReachBackFrame, spot.x, spot.y);
        } else if (serveStep >= 2 && serveStep <= 4) {
            const lanes::Spot& spot = spotsOf(lane).secondServing;
            showAt(PushFrame, spot.x, spot.y);
        }
        // The first pose is held while space is; once let go the serve
        // runs to its end by itself.
        if (keys.button1Level == 0 || serveStep > 0)
            serveStep += 1;
        if (serveStep > 4) {
            serving = false;
            pendingGlassLane = lane;
        }
    } else {
        const lanes::Spot& spot = spotsOf(lane).standing;
        showAt(StandingFrame, spot.x, spot.y);
    }

    // A lane key during a serve waits for its end; the glass still goes down
    // the lane it was served on, since the launch lane was taken above.
    const std::int32_t step = keys.verticalEdge;
    if (step != 0 && serving)
        pendingMove = step;
    if (!serving && (step > 0 || pendingMove > 0)) {
        pendingMove = 0;
        lane += 1;
        if (lane > 3)
            lane = 0;
    } else if (!serving && (step < 0 || pendingMove < 0)) {
        pendingMove = 0;
        lane -= 1;
        if (lane < 0)
            lane = 3;
    }
}

void Bartender::tick()
{
    if (pendingGlassLane != -1 && FreezeFlag == 0) {
        addToLane(GlassKind, std::make_unique<Glass>(glassFrames_, pendingGlassLane, services_), pendingGlassLane);
        services_.sound.playEffect(LaunchSound);
        pendingGlassLane = -1;
    }
    if (lost)
        show(LostFrame);
    if (levelDone)
        show(CheeringFrame);
}

void Bartender::show(std::uint16_t frame)
{
    frame_ = frame;
    setFrame(frame);
}

void Bartender::showAt(std::uint16_t frame, float atX, float atY)
{
    show(frame);
    setPosition(atX, atY, 0.0f);
}

} // namespace velsker

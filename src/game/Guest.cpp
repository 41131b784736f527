#include "game/Guest.h"

#include "game/Bartender.h"
#include "game/GameLists.h"
#include "game/Glass.h"
#include "game/LaneGeometry.h"
#include "game/SoundDevice.h"
#include "graphics/NumberDisplay.h"
#include "platform/Clock.h"

namespace velsker {
namespace {

// A full glass this close to a walking guest, either way, is taken.
constexpr std::int32_t CatchReach = 3;
// Where an empty glass is put down, right of the guest.
constexpr std::int32_t PutDownOffset = 7;

constexpr std::uint32_t SpeedBonusBase = 54000;
constexpr std::int32_t LeavingPoints = 10;

} // namespace

Guest::Guest(FrameSet* frames, std::int32_t guestIndex, std::int32_t look, GameServices& services)
    : AnimatedSprite(frames)
    , index(guestIndex)
    , services_(services)
{
    lane = guestIndex % LaneCount;
    if (lane < 0)
        lane += LaneCount;
    const lanes::GuestLane& geometry = lanes::Guests[static_cast<std::size_t>(lane)];
    setPosition(static_cast<float>(geometry.doorX + Spacing * (guestIndex / LaneCount)), geometry.y, 0.0f);
    heldGlass = nullptr;
    walkPhase = look % 2 != 0;
    baseFrame = static_cast<std::uint16_t>(look * FramesPerLook);
    stepCounter = (guestIndex + look) % 3;
    show(baseFrame);
    atBarEnd = false;
}

void Guest::move()
{
    stepCounter += 1;
    if (stepCounter > 3) {
        stepCounter = 0;
        walkPhase = !walkPhase;
    }
    if (heldGlass != nullptr) {
        show(static_cast<std::uint16_t>(baseFrame + 2));
        offsetBy(-1.0f, 0.0f);
    } else {
        show(walkPhase ? baseFrame : static_cast<std::uint16_t>(baseFrame + 1));
        offsetBy(0.5f, 0.0f);
    }
}

void Guest::tick()
{
    const lanes::GuestLane& geometry = lanes::Guests[static_cast<std::size_t>(lane)];
    const auto laneIndex = static_cast<std::size_t>(lane);
    const std::int32_t atX = ix();

    // Leaving through the door scores more the sooner after the level
    // started. The rest of this tick still runs for a leaving guest.
    if (atX < geometry.doorX) {
        std::uint32_t sinceStart = services_.clock.now() - static_cast<std::uint32_t>(LevelStartTime.get());
        // A guest leaving within the millisecond the level started would
        // divide by zero; count it as one millisecond.
        if (sinceStart == 0)
            sinceStart = 1;
        if (ScoreDisplay != nullptr) {
            ScoreDisplay->add(static_cast<std::int32_t>(SpeedBonusBase / sinceStart));
            ScoreDisplay->add(LeavingPoints);
        }
        if (heldGlass != nullptr)
            heldGlass->expired = true;
        expired = true;
    }

    if (!atBarEnd && atX > geometry.bartenderEndX) {
        atBarEnd = true;
        if (TheBartender != nullptr)
            TheBartender->raiseWarning();
        services_.sound.playEffect(WarningSound);
    }

    if (heldGlass != nullptr) {
        if (drinkTimer != 0) {
            drinkTimer -= 1;
            return;
        }
        Glass* glass = heldGlass;
        glass->empty = true;
        glass->held = false;
        glass->setPosition(static_cast<float>(atX + PutDownOffset), glass->y(), 0.0f);
        heldGlass = nullptr;
        // AllObjects still holds this guest, so moving it between the lane
        // lists never lets go of it.
        DrinkingGuests[laneIndex].remove(this);
        WalkingGuests[laneIndex].insertFront(this);
        return;
    }

    SpriteList& glasses = LaneGlasses[laneIndex];
    for (SceneObject* object = glasses.first(); object != nullptr; object = glasses.next()) {
        auto* glass = dynamic_cast<Glass*>(object);
        if (glass == nullptr || glass->lane != lane || glass->empty || glass->held)
            continue;
        const std::int64_t gap = std::int64_t{glass->ix()} - atX;
        if (gap < -CatchReach || gap > CatchReach)
            continue;
        glass->held = true;
        heldGlass = glass;
        drinkTimer = DrinkTicks;
        WalkingGuests[laneIndex].remove(this);
        DrinkingGuests[laneIndex].insertFront(this);
        // Launched glasses are always far more than a catching window
        // apart, so there is never a second one to take; stopping here keeps
        // the guest in its lane lists once even if there were.
        break;
    }
}

void Guest::show(std::uint16_t frame)
{
    frame_ = frame;
    setFrame(frame);
}

} // namespace velsker

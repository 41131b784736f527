#include "game/Bot.h"

#include "game/BarGame.h"
#include "game/Bartender.h"
#include "game/GameGlobals.h"
#include "game/GameLists.h"
#include "game/Glass.h"
#include "game/Guest.h"
#include "game/LaneGeometry.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace velsker {

namespace {

// An empty glass this many frames from falling off calls the bartender.
constexpr float EmptyHorizon = 24.0f;
// A serve takes this many frames before the bartender can step again.
constexpr float ServeFrames = 6.0f;

std::int32_t laneDistance(std::int32_t from, std::int32_t to)
{
    const std::int32_t d = std::abs(from - to);
    return d < LaneCount - d ? d : LaneCount - d; // the lanes wrap
}

} // namespace

Bot::Plan Bot::plan(const BarGame& game) const
{
    const Bartender& bartender = *TheBartender;
    std::array<std::int32_t, lanes::Count> walking{};
    std::array<std::int32_t, lanes::Count> fullGlasses{};
    std::array<float, lanes::Count> nearestGuest{};
    nearestGuest.fill(std::numeric_limits<float>::lowest());
    for (const Guest* guest : game.guests()) {
        if (guest->expired || guest->drinking())
            continue;
        ++walking[static_cast<std::size_t>(guest->lane)];
        float& nearest = nearestGuest[static_cast<std::size_t>(guest->lane)];
        if (guest->x() > nearest)
            nearest = guest->x();
    }

    // The empty glass closest to falling off decides first.
    Plan catchPlan;
    float soonest = EmptyHorizon;
    for (const Glass* glass : game.glasses()) {
        if (glass->expired || glass->broken || glass->falling || glass->held)
            continue;
        const auto lane = static_cast<std::size_t>(glass->lane);
        if (!glass->empty) {
            ++fullGlasses[lane];
            continue;
        }
        const float framesLeft = (static_cast<float>(lanes::Glasses[lane].bartenderEndX) - glass->x()) / 2.0f;
        if (framesLeft < soonest) {
            soonest = framesLeft;
            catchPlan.lane = glass->lane;
        }
    }

    // Of the lanes with a walking guest that no glass is coming for, the
    // one whose guest is closest to the bartender.
    Plan servePlan;
    float closest = std::numeric_limits<float>::lowest();
    for (std::int32_t lane = 0; lane < LaneCount; ++lane) {
        const auto l = static_cast<std::size_t>(lane);
        if (walking[l] > fullGlasses[l] && nearestGuest[l] > closest) {
            closest = nearestGuest[l];
            servePlan = {lane, true};
        }
    }

    if (catchPlan.lane >= 0) {
        // Serving on the glass's own lane does not stop the catch; anywhere
        // else only when there is time to come back.
        if (servePlan.lane == catchPlan.lane)
            return servePlan;
        const float travel = static_cast<float>(laneDistance(bartender.lane, catchPlan.lane));
        if (servePlan.lane == bartender.lane && soonest > ServeFrames + travel + 2.0f)
            return servePlan;
        return catchPlan;
    }
    return servePlan;
}

BotKeys Bot::decide(const BarGame& game)
{
    BotKeys keys;
    if (!released_) {
        released_ = true; // one frame up between presses
        return keys;
    }
    const char* scene = game.sceneName();
    if (scene == nullptr)
        return keys;
    if (std::strcmp(scene, "title") == 0 || std::strcmp(scene, "gameover") == 0) {
        keys.space = true;
    } else if (!game.playScene.busy && TheBartender && !TheBartender->serving) {
        const Plan next = plan(game);
        const std::int32_t lane = TheBartender->lane;
        if (next.lane >= 0 && next.lane != lane) {
            const std::int32_t down = (next.lane - lane + LaneCount) % LaneCount;
            if (down <= 2)
                keys.down = true;
            else
                keys.up = true;
        } else if (next.lane == lane && next.serve) {
            keys.space = true;
        }
    }
    released_ = !(keys.up || keys.down || keys.space);
    return keys;
}

} // namespace velsker

/*
 * Checks that a takeover serves the replay's clock, keys and dialogs up to the frame of the last
 * directive, and the player's from the frame after it. Each test builds both sides in one Sides,
 * calls start() before reach(), and then asks the takeover which side answers. The callback's log
 * must read true, then false.
 */
#include "shell/ReplayTakeover.h"

#include "ports/headless/HeadlessClock.h"
#include "ports/headless/HeadlessDialogHost.h"
#include "ports/headless/HeadlessKeySource.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace velsker {
namespace {

// Two of everything: the replay's side and the player's.
struct Sides {
    // Each clock stands before the dialog host built from it, because members are initialised in
    // the order of their declaration.
    HeadlessClock replayClock;
    HeadlessKeySource replayKeys;
    HeadlessDialogHost replayDialogs{replayClock};
    HeadlessClock liveClock;
    HeadlessKeySource liveKeys;
    HeadlessDialogHost liveDialogs{liveClock};
    std::vector<bool> told;

    ReplayTakeover::Side replay() { return {replayClock, replayKeys, replayDialogs}; }
    ReplayTakeover::Side live() { return {liveClock, liveKeys, liveDialogs}; }
    std::function<void(bool)> tell()
    {
        // The callback keeps a pointer to this object, so a Sides must outlive the takeover and
        // stay where it is.
        return [this](bool replaying) { told.push_back(replaying); };
    }
};

TEST(ReplayTakeoverTest, HandsOverAfterTheLastDirectiveWithTheClockGoingOn)
{
    Sides s;
    ReplayTakeover takeover(s.replay(), s.live(), 5, s.tell());
    takeover.start();
    s.replayKeys.press(Key::Space);
    s.replayClock.advance(4000);
    s.liveClock.advance(70000);
    for (std::uint32_t frame = 0; frame <= 5; ++frame) {
        takeover.reach(frame);
    }
    EXPECT_TRUE(takeover.replaying());
    EXPECT_TRUE(takeover.keys().keyDown(Key::Space));
    EXPECT_EQ(takeover.clock().now(), s.replayClock.now());
    takeover.dialogs().showInformation("head", "body", "OK");
    // Taking the list also empties it, which the later check for no new replay dialog relies on.
    EXPECT_EQ(s.replayDialogs.takeOpened().size(), 1u);

    const std::uint32_t replayTime = s.replayClock.now();
    // The last directive is on frame 5, so reach(5) still replays and reach(6) is the first to
    // hand over.
    takeover.reach(6);
    EXPECT_FALSE(takeover.replaying());
    EXPECT_EQ(s.told, (std::vector<bool>{true, false}));
    // The clock goes on from the replay's reading, at the real clock's pace.
    EXPECT_EQ(takeover.clock().now(), replayTime);
    takeover.clock().sleep(40);
    EXPECT_EQ(takeover.clock().now(), replayTime + 40);
    EXPECT_EQ(s.replayClock.now(), replayTime);
    // The player's keys and dialogs.
    s.replayKeys.press(Key::Up);
    EXPECT_FALSE(takeover.keys().keyDown(Key::Up));
    s.liveKeys.press(Key::Down);
    EXPECT_TRUE(takeover.keys().keyDown(Key::Down));
    takeover.dialogs().showInformation("head", "body", "OK");
    EXPECT_TRUE(s.replayDialogs.takeOpened().empty());
    EXPECT_EQ(s.liveDialogs.takeOpened().size(), 1u);
}

TEST(ReplayTakeoverTest, AScriptWithoutDirectivesHandsOverAtOnce)
{
    Sides s;
    ReplayTakeover takeover(s.replay(), s.live(), std::nullopt, s.tell());
    takeover.start();
    // With no last directive, frame 0 already hands over.
    takeover.reach(0);
    EXPECT_FALSE(takeover.replaying());
    EXPECT_EQ(s.told, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace velsker

/*
 * Steps the bartender through serving and changing lanes with scripted keys, and checks in which
 * frame his pose, his lane and the glass change. Holding Space keeps him in the first serving
 * pose; releasing it lets the serve run on until the glass leaves. An arrow pressed meanwhile
 * waits in pendingMove, and a glass handed over during a warning waits in pendingGlassLane until
 * the freeze ends.
 */
#include "GameFixture.h"

namespace velsker::testing {
namespace {

using BartenderTest = GameFixture;

TEST_F(BartenderTest, TheFirstPoseIsHeldWithSpaceAndTheGlassLeavesFourFramesAfterRelease)
{
    startPlay();
    EXPECT_EQ(bartender().frame(), Bartender::StandingFrame);
    EXPECT_EQ(bartender().x(), 320.0f);
    EXPECT_EQ(bartender().y(), 75.0f);

    keys.held = {Key::Space};
    // Four held frames leave serveStep at 0, because the serve waits for the release. The reaching
    // pose has its own place, 7 pixels right of the standing one and 2 below it.
    step(4);
    EXPECT_TRUE(bartender().serving);
    EXPECT_EQ(bartender().serveStep, 0);
    EXPECT_EQ(bartender().frame(), Bartender::ReachBackFrame);
    EXPECT_EQ(bartender().x(), 327.0f);
    EXPECT_EQ(bartender().y(), 77.0f);

    keys.held.clear();
    std::vector<std::uint16_t> poses;
    std::vector<std::size_t> glassCounts;
    for (int i = 0; i < 5; ++i) {
        step();
        poses.push_back(bartender().frame());
        glassCounts.push_back(game->glasses().size());
    }
    EXPECT_EQ(poses, (std::vector<std::uint16_t>{0, 0, 1, 1, 1}));
    // The release is seen in the first of the five steps, so the glass appears in the fifth, four
    // frames later.
    EXPECT_EQ(glassCounts, (std::vector<std::size_t>{0, 0, 0, 0, 1}));
    EXPECT_EQ(soundFrames(LaunchSound), (std::vector<int>{frameNo}));
    EXPECT_EQ(output.played, (std::vector<std::uint16_t>{LaunchSound}));
    const Glass* glass = game->glasses().front();
    EXPECT_EQ(glass->lane, 0);
    EXPECT_EQ(glass->x(), 300.0f);
    EXPECT_EQ(glass->y(), 68.0f);
    EXPECT_EQ(glass->frame(), Glass::FullFrame);
    EXPECT_FALSE(bartender().serving);
    EXPECT_EQ(bartender().pendingGlassLane, -1);
}

TEST_F(BartenderTest, ArrowsStepBetweenCountersAndWrapRound)
{
    startPlay();
    struct Step {
        Key key;
        std::int32_t lane;
        float x;
        float y;
    };
    // Each row starts from the lane the row before it reached, so the order matters. Up from lane
    // 0 wraps to 3, and Down from 3 wraps to 0.
    const Step steps[]{
        {Key::Up, 3, 338, 210},
        {Key::Down, 0, 320, 75},
        {Key::Down, 1, 326, 114},
        {Key::Down, 2, 332, 162},
        {Key::Down, 3, 338, 210},
        {Key::Down, 0, 320, 75},
    };
    for (const Step& s : steps) {
        tap(s.key);
        EXPECT_EQ(bartender().lane, s.lane);
        step(); // the pose follows the lane in the next move
        EXPECT_EQ(bartender().x(), s.x);
        EXPECT_EQ(bartender().y(), s.y);
    }
}

TEST_F(BartenderTest, ALaneKeyDuringAServeMovesWhenTheGlassLeavesOnTheOldLane)
{
    startPlay();
    tap(Key::Space);
    tap(Key::Down);
    tap(Key::Space); // a second press during the serve does nothing
    EXPECT_EQ(bartender().lane, 0);
    EXPECT_EQ(bartender().pendingMove, 1);
    // Space goes down in frame 1, its release is seen in frame 2 and the glass is due in frame 6.
    // The three taps and these two steps make five, so it has not left yet.
    step(2);
    EXPECT_TRUE(game->glasses().empty());
    EXPECT_EQ(bartender().lane, 0);
    step();
    ASSERT_EQ(game->glasses().size(), 1u);
    EXPECT_EQ(game->glasses().front()->lane, 0);
    EXPECT_EQ(bartender().lane, 1);
    EXPECT_EQ(bartender().pendingMove, 0);
}

// Space wins and the arrow is lost, whereas an arrow pressed later in the serve is kept in
// pendingMove.
TEST_F(BartenderTest, SpaceWithAnArrowInOneFrameServesAndDropsTheStep)
{
    startPlay();
    keys.held = {Key::Space, Key::Up};
    step();
    keys.held.clear();
    EXPECT_TRUE(bartender().serving);
    EXPECT_EQ(bartender().lane, 0);
    EXPECT_EQ(bartender().pendingMove, 0);
    step(6);
    EXPECT_EQ(bartender().lane, 0);
    EXPECT_EQ(game->glasses().size(), 1u);
}

TEST_F(BartenderTest, AGlassHandedOverInAWarningFrameLeavesAfterThePauseAndIsDropped)
{
    startPlay();
    bartender().lane = 1; // away from the guest
    tap(Key::Space);
    step(4);
    guest(0)->setPositionXY(290.5f, 52.0f); // walks past the bartender's end next frame
    // In this frame the glass would have left, but the guest's crossing freezes the game first, so
    // the glass stays pending.
    step();
    EXPECT_EQ(bartender().pendingGlassLane, 1);
    EXPECT_TRUE(game->glasses().empty());
    EXPECT_EQ(FreezeFlag, 1);
    step(40);
    EXPECT_EQ(bartender().pendingGlassLane, 1);
    EXPECT_TRUE(soundFrames(LaunchSound).empty());
    // The launch and the restart of the level fall in the same frame: the sound is requested, yet
    // no glass remains in the lanes.
    step();
    EXPECT_EQ(soundFrames(LaunchSound), (std::vector<int>{frameNo}));
    EXPECT_TRUE(game->glasses().empty()) << "the restart drops it";
    EXPECT_EQ(bartender().pendingGlassLane, -1);
    EXPECT_EQ(game->warningsLeft(), 2);
}

} // namespace
} // namespace velsker::testing

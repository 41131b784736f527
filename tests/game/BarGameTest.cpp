/*
 * Runs the whole game one frame at a time and checks when scenes change, how levels are filled,
 * and how points and warnings are counted. The fixture supplies the keys, clock, music and sound,
 * and numbers the frames, so a test can tell on which frame a sound was requested. Score, level
 * start time and the list of objects are reached as globals, and some tests set them directly to
 * get to a state quickly. Many expectations hold for one exact frame, so the number and order of
 * step calls matter.
 */
#include "GameFixture.h"

#include "graphics/NumberDisplay.h"

namespace velsker::testing {
namespace {

using BarGameTest = GameFixture;

// Frames stepped until the play logic first runs (the guest takes a step).
int framesUntilPlayLogic(GameFixture& fixture, const BarGame& game)
{
    // Gives up after 10 frames, so a game that doesn't start makes the caller's comparison fail
    // instead of hanging the test.
    int frames = 0;
    while (frames < 10) {
        fixture.step();
        ++frames;
        const Guest* first = game.guests().empty() ? nullptr : game.guests().front();
        // sceneName is null before the first scene and a string_view must not be built from null,
        // hence the empty string. A guest starts at x 80, so any larger value means that it has
        // moved.
        if (std::string_view(game.sceneName() ? game.sceneName() : "") == "play" && first && first->x() > 80.0f)
            break;
    }
    return frames;
}

TEST_F(BarGameTest, SpaceOnTheTitleStartsPlayThreeFramesLaterTheFirstTimeAndTwoLater)
{
    EXPECT_EQ(game->sceneName(), nullptr);
    step(2); // the title becomes current, then its first busy frame ends
    ASSERT_STREQ(game->sceneName(), "title");
    EXPECT_TRUE(game->titleShowing);
    EXPECT_TRUE(game->betweenGames);

    tap(Key::Space);
    EXPECT_TRUE(game->startRequested) << "the command came back through the window";
    EXPECT_EQ(framesUntilPlayLogic(*this, *game), 3);
    EXPECT_FALSE(game->betweenGames);
    EXPECT_FALSE(game->titleShowing);

    // From here the title is entered a second time, where the start takes one frame less; Enter is
    // used to show that it works like Space.
    game->newGame();
    step();
    ASSERT_STREQ(game->sceneName(), "title");
    tap(Key::Enter);
    EXPECT_EQ(framesUntilPlayLogic(*this, *game), 2);
}

TEST_F(BarGameTest, MusicAndMutingFollowTheShellEveryFrame)
{
    startPlay();
    const int plays = music.plays;
    soundAndPlayTime.musicOn = false;
    soundAndPlayTime.soundEffectsOn = false;
    step(2);
    EXPECT_EQ(music.plays, plays);
    // One stop for each of the two frames: the music is stopped on each frame it is switched off,
    // not only when the setting changes.
    EXPECT_EQ(music.stops, 2);
    EXPECT_TRUE(sound.muted);

    tap(Key::Space);
    keys.held.clear();
    step(6);
    EXPECT_EQ(soundFrames(LaunchSound).size(), 1u) << "the request is reported while muted";
    EXPECT_TRUE(output.played.empty());
}

TEST_F(BarGameTest, LevelsAreBuiltFromTheLevelNumber)
{
    struct Case {
        std::int32_t level;
        // Each look owns three frames in a row, so look 3 begins at frame 9 and look 4 at frame
        // 12.
        std::vector<std::int32_t> looks;
    };
    const std::vector<Case> cases{
        {1, {1}},
        {3, {0, 1, 1}},
        {4, {3, 2, 1, 2}},
        {9, {0, 4, 4, 3, 4, 4, 2, 4, 4}},
        {12, {1, 1, 2, 1, 2, 0, 0, 1, 1, 2, 0, 2}},
        {15, {0, 4, 4, 3, 4, 4, 2, 4, 4, 1, 4, 4, 0, 4, 4}},
        {30, {0, 0, 1, 0, 0, 1, 0, 2, 2, 0, 2, 2, 0, 1, 2, 0, 3, 2, 1, 1, 0, 2, 2, 1, 0, 1, 2, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        game->levelCounter.set(c.level);
        for (int start = 0; start < 2; ++start) { // a restart gives the same guests
            game->setupLevel();
            const auto guests = game->guests();
            ASSERT_EQ(guests.size(), c.looks.size());
            for (std::size_t i = 0; i < guests.size(); ++i) {
                EXPECT_EQ(guests[i]->baseFrame, c.looks[i] * 3) << i;
                EXPECT_EQ(guests[i]->frame(), c.looks[i] * 3) << i;
                EXPECT_EQ(guests[i]->lane, static_cast<std::int32_t>(i % 4));
            }
        }
    }
    // The guests are still those of the last row, level 30.
    const auto first = game->guests().front();
    EXPECT_EQ(first->x(), 80.0f);
    EXPECT_EQ(first->y(), 52.0f);
    // Guest 14 stands in lane 14 % 4 = 2 and is the fourth there (14 / 4 = 3), so three gaps of 35
    // put it at 55 + 105 = 160.
    EXPECT_EQ(game->guests()[14]->x(), 55.0f + 3 * 35.0f);
}

TEST_F(BarGameTest, FromLevel25TheLastGuestStartsAtTheBartenderAndWarnsAtOnce)
{
    startPlay();
    game->levelCounter.set(25);
    game->setupLevel();
    const Guest* last = game->guests().back();
    // Level 25 has 25 guests; the last has index 24, and 24 % 4 is lane 0.
    EXPECT_EQ(last->lane, 0);
    EXPECT_EQ(last->x(), 290.0f);
    const int start = frameNo;
    step(2);
    EXPECT_EQ(soundFrames(WarningSound), (std::vector<int>{start + 2}));
    EXPECT_TRUE(bartender().lost);
}

TEST_F(BarGameTest, ALeavingGuestScoresAndTheClearedBarPausesBeforeTheNextLevel)
{
    startPlay();
    tap(Key::Space); // the guest catches this glass close to the door
    keys.held.clear();
    int left = -1;
    for (int i = 0; i < 200 && left < 0; ++i) {
        step();
        if (game->score() != 0)
            left = frameNo;
    }
    ASSERT_GT(left, 0);
    // Subtracting as unsigned keeps the difference right even when the clock's value doesn't fit
    // the signed number it is stored in.
    const std::uint32_t sinceStart = clock.time - static_cast<std::uint32_t>(LevelStartTime.get());
    // The loop stopped at the first score other than 0, so all the points came in one frame. After
    // 9000 ms they would be 100 + 10 + 6 = 116.
    EXPECT_EQ(game->score(), static_cast<std::int32_t>(100 + 10 + 54000 / sinceStart));
    EXPECT_TRUE(AllObjects.count() == 0) << "the guest took its glass out with it";
    EXPECT_EQ(soundFrames(LevelClearedSound), (std::vector<int>{left}));
    EXPECT_EQ(bartender().frame(), Bartender::CheeringFrame);
    EXPECT_TRUE(game->playScene.busy);

    // Forty frames pass with the level unchanged; the next one raises the number and brings in the
    // two guests of level 2.
    step(40);
    EXPECT_EQ(game->levelCounter.get(), 1);
    EXPECT_EQ(AllObjects.count(), 0);
    step();
    EXPECT_EQ(game->levelCounter.get(), 2);
    EXPECT_EQ(game->guests().size(), 2u);
    EXPECT_FALSE(bartender().levelDone);
}

TEST_F(BarGameTest, PointsForLeavingDependOnTheTimeSinceTheLevelStarted)
{
    struct Case {
        std::uint32_t sinceStart;
        std::int32_t points;
    };
    // Within the starting millisecond the time counts as one millisecond.
    const Case cases[]{{5400, 20}, {54000, 11}, {60000, 10}, {1, 54010}, {0, 54010}};
    FrameSet guestFrames;
    ASSERT_TRUE(guestFrames.load(283));
    GameServices services{.clock = clock, .sound = sound};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceStart);
        ScoreDisplay->set(0);
        LevelStartTime.set(static_cast<std::int32_t>(clock.time - c.sinceStart));
        Guest leaving(&guestFrames, 0, 0, services);
        // Just left of the door at x 80, so a single tick takes the guest out.
        leaving.setPositionXY(79.9f, 52.0f);
        leaving.tick();
        EXPECT_TRUE(leaving.expired);
        EXPECT_EQ(ScoreDisplay->get(), c.points);
    }
}

TEST_F(BarGameTest, ExtraWarningsComeAboveEachTenThousandAndAgainInANewGame)
{
    startPlay();
    // Exactly 10000 is not enough; the extra warning needs a score above it.
    ScoreDisplay->set(10000);
    step();
    EXPECT_EQ(game->warningsLeft(), 3);
    ScoreDisplay->set(10001);
    step();
    EXPECT_EQ(game->warningsLeft(), 4);
    step();
    EXPECT_EQ(game->warningsLeft(), 4);
    // 50000 is above several steps of ten thousand at once, but each frame hands out one: two
    // frames raise the warnings from 4 to 6 and the count of awards from 1 to 3.
    ScoreDisplay->set(50000); // one per frame
    step(2);
    EXPECT_EQ(game->warningsLeft(), 6);
    EXPECT_EQ(game->extraWarningsAwarded.get(), 3);

    // The count of awards has to start over too, or the 10001 points further down would bring no
    // warning.
    game->newGame();
    EXPECT_EQ(game->warningsLeft(), 3);
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(game->levelCounter.get(), 1);
    step();
    startPlay();
    ScoreDisplay->set(10001);
    step();
    EXPECT_EQ(game->warningsLeft(), 4);
}

TEST_F(BarGameTest, TheLastWarningLeadsToGameOverAndBackToTheTitle)
{
    startPlay();
    game->warningsDisplay.set(1);
    // Half a pixel past the bartender's end at 290, so the next frame gives the warning.
    guest(0)->setPositionXY(290.5f, 52.0f);
    step();
    ASSERT_EQ(soundFrames(WarningSound).size(), 1u);
    step(40);
    EXPECT_EQ(game->warningsLeft(), 1);
    step();
    EXPECT_EQ(game->warningsLeft(), 0);
    EXPECT_EQ(AllObjects.count(), 0);
    EXPECT_EQ(bartender().frame(), Bartender::LostFrame);
    EXPECT_FALSE(game->betweenGames);
    step();
    EXPECT_TRUE(game->betweenGames);
    // The request alone doesn't change the scene: play stays current for 20 more frames, and the
    // switch comes on the one after.
    EXPECT_EQ(game->requestedScene(), &game->gameOverScene);
    step(20);
    EXPECT_STREQ(game->sceneName(), "play");
    step();
    EXPECT_STREQ(game->sceneName(), "gameover");
    // Left alone, the game over screen gives way on the 83rd frame, and the warnings are back at 3
    // by then.
    step(82);
    EXPECT_STREQ(game->sceneName(), "gameover");
    step();
    EXPECT_STREQ(game->sceneName(), "title");
    EXPECT_EQ(game->warningsLeft(), 3);
}

TEST_F(BarGameTest, SpaceLeavesTheGameOverScreenAtOnce)
{
    startPlay();
    game->warningsDisplay.set(1);
    guest(0)->setPositionXY(290.5f, 52.0f);
    // The warning, 40 frozen frames, the lanes cleared, game over requested,
    // 20 frozen frames, the switch.
    step(1 + 40 + 1 + 1 + 20 + 1);
    ASSERT_STREQ(game->sceneName(), "gameover");
    // The key cuts the wait short: one frame later the title is current.
    tap(Key::Space);
    step();
    EXPECT_STREQ(game->sceneName(), "title");
}

} // namespace
} // namespace velsker::testing

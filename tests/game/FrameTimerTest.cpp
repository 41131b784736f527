#include "GameFixture.h"

#include "game/FrameTimer.h"
#include "game/Scene.h"
#include "graphics/IntegrityFlag.h"

namespace velsker::testing {
namespace {

// A timer whose game step only counts, can take time, and can claim to be
// on the play scene.
class CountingTimer : public FrameTimer {
public:
    using FrameTimer::FrameTimer;
    void tick() override
    {
        ++ticks;
        inPlay = playing;
        clock->time += tickCost;
    }
    int ticks = 0;
    bool playing = false;
    std::uint32_t tickCost = 0;
    FakeClock* clock = nullptr;
};

class FrameTimerTest : public ::testing::Test {
protected:
    FrameTimerTest()
    {
        timer.clock = &clock;
        timer.requestScene(&scene);
    }

    // Whether each of the next frames drew.
    std::vector<bool> run(int frames)
    {
        std::vector<bool> drew;
        for (int i = 0; i < frames; ++i) {
            timer.frame();
            drew.push_back(timer.drewLastFrame());
        }
        return drew;
    }

    FakeClock clock;
    ScriptedKeys keys;
    Keyboard keyboard{keys};
    Mouse mouse;
    SoundDevice sound;
    RecordingHost host;
    RecordingMusic music;
    SoundAndPlayTime soundAndPlayTime;
    GameEnvironment environment{.clock = clock,
        .keyboard = keyboard,
        .mouse = mouse,
        .sound = sound,
        .host = host,
        .music = music,
        .soundAndPlayTime = soundAndPlayTime};
    CountingTimer timer{environment};
    Scene scene;
};

TEST_F(FrameTimerTest, OnTimeFramesSleepToTheirSlotAndDraw)
{
    EXPECT_EQ(run(4), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(clock.slept, (std::vector<std::uint32_t>{40, 40, 40}));
    EXPECT_EQ(clock.time, 1000u + 120u);
    EXPECT_EQ(host.lastPalette, &scene.palette);
    EXPECT_EQ(timer.currentScene(), &scene);
}

TEST_F(FrameTimerTest, LateFramesTickWithoutDrawingUntilTheyCatchUp)
{
    run(2);
    timer.tickCost = 130; // one slow frame
    run(1);
    timer.tickCost = 0;
    clock.slept.clear();
    // Frames 3 to 5 are due at 120, 160 and 200 ms but 210 have passed.
    EXPECT_EQ(run(4), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(clock.slept, (std::vector<std::uint32_t>{30}));
    EXPECT_EQ(timer.ticks, 7);
}

TEST_F(FrameTimerTest, ResyncSkipsThePauseInsteadOfCatchingUp)
{
    run(3);
    clock.time += 10000;
    timer.resync();
    const int ticks = timer.ticks;
    EXPECT_EQ(run(3), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(timer.ticks, ticks + 3);
    EXPECT_EQ(clock.slept.back(), 40u);
}

TEST_F(FrameTimerTest, PlayTimeRunsOnlyWhileThePreviousTickWasInPlay)
{
    run(2);
    EXPECT_EQ(soundAndPlayTime.gamePlayTime, 0u);
    timer.playing = true;
    run(1); // this tick enters play; the clock starts in the next frame
    run(5);
    timer.playing = false;
    run(1); // its frame still follows a play tick
    run(3);
    EXPECT_EQ(soundAndPlayTime.gamePlayTime, 6u * 40u);
    EXPECT_EQ(soundAndPlayTime.runPlayTime, soundAndPlayTime.gamePlayTime);

    raiseIntegrityFlag();
    timer.resetGameState();
    EXPECT_EQ(soundAndPlayTime.gamePlayTime, 0u);
    EXPECT_EQ(soundAndPlayTime.runPlayTime, 240u);
    EXPECT_FALSE(integrityFlag());
    EXPECT_TRUE(timer.titleShowing);
    EXPECT_TRUE(timer.betweenGames);
}

TEST_F(FrameTimerTest, ARequestedSceneWaitsForTheBusySceneAndDropsPresses)
{
    run(2);
    Scene next;
    scene.startBusy(3);
    timer.requestScene(&next);
    run(3);
    EXPECT_EQ(timer.currentScene(), &scene);
    keys.held = {Key::Space, Key::Down};
    run(1); // the busy state ends here and the switch follows at once
    EXPECT_EQ(timer.currentScene(), &next);
    EXPECT_EQ(keyboard.button1Edge, 0);
    EXPECT_EQ(keyboard.verticalEdge, 0);
}

} // namespace
} // namespace velsker::testing

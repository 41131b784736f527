// Frames per second of the game itself: each iteration is one whole frame
// of a game set up at a given level (pacing on a virtual clock, input, one
// tick, drawing into the back buffer), with the bot playing. A level that
// ends (cleared, or lost) is set up again outside the timing, so every
// measured frame is a frame of that level.

#include "game/BarGame.h"
#include "game/Bot.h"
#include "game/GameEnvironment.h"
#include "game/Keyboard.h"
#include "game/Mouse.h"
#include "game/SoundDevice.h"
#include "graphics/Image.h"
#include "platform/KeySource.h"
#include "support/FakeClock.h"
#include "support/RecordingHost.h"
#include "support/RecordingMusic.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace velsker;

class BotKeySource : public KeySource {
public:
    BotKeys keys;
    bool keyDown(Key key) override
    {
        switch (key) {
        case Key::Up: return keys.up;
        case Key::Down: return keys.down;
        case Key::Space: return keys.space;
        default: return false;
        }
    }
    bool gameWindowInForeground() override { return true; }
};

struct Bench {
    Image backBuffer;
    test::FakeClock clock{1000000};
    BotKeySource keys;
    Keyboard keyboard{keys};
    Mouse mouse;
    SoundDevice sound;
    test::RecordingHost host;
    test::RecordingMusic music;
    ShellState shell;
    GameEnvironment environment{clock, keyboard, mouse, sound, host, music, shell};
    Bot bot;

    Bench()
    {
        backBuffer.create(420, 300);
        Image::setBackBuffer(&backBuffer);
        clock.recordSleeps = false; // the frame timer sleeps every frame
    }
    ~Bench() { Image::setBackBuffer(nullptr); }

    void step(BarGame& game)
    {
        keys.keys = bot.decide(game);
        game.frame();
    }

    // From wherever the game is, back to the first frame of play on level.
    void startLevel(BarGame& game, std::int32_t level)
    {
        game.newGame();
        keys.keys = {};
        for (int i = 0;
             i < 10 && !(game.sceneName() && std::strcmp(game.sceneName(), "title") == 0 && !game.titleScene.busy); ++i)
            game.frame();
        game.levelCounter.set(level);
        game.startRequested = true;
        for (int i = 0;
             i < 10 && !(game.sceneName() && std::strcmp(game.sceneName(), "play") == 0 && !game.playScene.busy); ++i)
            game.frame();
    }
};

void runLevel(benchmark::State& state, std::int32_t level)
{
    Bench bench;
    BarGame game(bench.environment);
    bench.startLevel(game, level);
    for (auto _ : state) {
        bench.step(game);
        if (game.levelCounter.get() != level || std::strcmp(game.sceneName() ? game.sceneName() : "", "play") != 0 ||
            game.warningsLeft() < 1) {
            state.PauseTiming();
            bench.startLevel(game, level);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["guests"] = static_cast<double>(level);
}

void BM_Frame_Level1(benchmark::State& state)
{
    runLevel(state, 1);
}
void BM_Frame_Level10(benchmark::State& state)
{
    runLevel(state, 10);
}
void BM_Frame_Level24(benchmark::State& state)
{
    runLevel(state, 24);
}

BENCHMARK(BM_Frame_Level1);
BENCHMARK(BM_Frame_Level10);
BENCHMARK(BM_Frame_Level24);

} // namespace

BENCHMARK_MAIN();

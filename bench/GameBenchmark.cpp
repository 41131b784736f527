// Frames per second of the game itself: each iteration is one whole frame
// of a game set up at a given level (pacing on a virtual clock, input, one
// tick, drawing into the back buffer), with the bot playing. A level that
// ends (cleared, or lost) is set up again outside the timing, so every
// measured frame is a frame of that level.

#include "LevelRunner.h"

#include <benchmark/benchmark.h>

namespace {

using velsker::bench::LevelRunner;

void runLevel(benchmark::State& state, std::int32_t level)
{
    LevelRunner runner(level);
    for (auto _ : state) {
        runner.step();
        if (runner.levelEnded()) {
            state.PauseTiming();
            runner.restart();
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

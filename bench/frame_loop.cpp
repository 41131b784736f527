// The level-24 frame loop of bench_game as a plain program, with nothing
// but the standard library around the game, so that the same source builds
// natively and for WebAssembly. After a warm-up it times a fixed number of
// frames a few times over with the steady clock, leaving out the set-ups of
// levels that ended, and prints the median as one line:
//
//   frame_loop level=24 frames=N repetitions=R fps=F
//
//   bench_frame_loop [FRAMES [REPETITIONS]]

#include "LevelRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using velsker::bench::LevelRunner;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t Level = 24;

// Seconds spent in frames alone: the clock is read only around the set-up
// of a level that ended, not around every frame.
double timeFrames(LevelRunner& runner, long frames)
{
    Clock::duration spent{};
    Clock::time_point start = Clock::now();
    for (long i = 0; i < frames; ++i) {
        runner.step();
        if (runner.levelEnded()) {
            spent += Clock::now() - start;
            runner.restart();
            start = Clock::now();
        }
    }
    spent += Clock::now() - start;
    return std::chrono::duration<double>(spent).count();
}

long argument(int argc, char** argv, int index, long fallback)
{
    if (argc <= index) {
        return fallback;
    }
    const long value = std::strtol(argv[index], nullptr, 10);
    return value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const long frames = argument(argc, argv, 1, 20000);
    const long repetitions = argument(argc, argv, 2, 5);
    LevelRunner runner(Level);
    timeFrames(runner, frames / 4); // warm-up
    std::vector<double> fps;
    for (long r = 0; r < repetitions; ++r) {
        const double seconds = timeFrames(runner, frames);
        fps.push_back(seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
    }
    std::nth_element(fps.begin(), fps.begin() + static_cast<long>(fps.size() / 2), fps.end());
    std::printf(
        "frame_loop level=%d frames=%ld repetitions=%ld fps=%.0f\n", Level, frames, repetitions, fps[fps.size() / 2]);
    return 0;
}

/*
 * Runs a session loop on a headless program and checks the order of the hook calls, two ways for
 * the loop to end and the value run() returns. The tracing hook writes its calls into the
 * fixture's trace, which the tests compare after run(). A command queued on the window beforehand
 * reaches the hooks in frame 0, and a frame without one reports command 0.
 */
#include "shell/SessionLoop.h"

#include "shell/CommandId.h"
#include "shell/Program.h"
#include "support/HeadlessAdapters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace velsker {
namespace {

// Writes down every call with what the program looked like then.
struct TracingHook : SessionHook {
    // The trace is held by reference, so the vector must outlive the hook.
    explicit TracingHook(std::vector<std::string>& into, bool writesAll = true)
        : trace(into)
        , writes(writesAll)
    {
    }
    void beforeStartUp(Program& program) override
    {
        trace.push_back(std::string("beforeStartUp") + (program.window() ? " with window" : ""));
    }
    void started(Program& program) override
    {
        trace.push_back(std::string("started") + (program.window() ? " with window" : ""));
    }
    bool ends(std::uint32_t frame) override
    {
        trace.push_back("ends " + std::to_string(frame));
        // This hook lets the loop go on, so a frame limit or a quitting window has to end it.
        return false;
    }
    void beforeFrame(Program&, std::uint32_t frame) override { trace.push_back("before " + std::to_string(frame)); }
    void commandPumped(std::uint32_t frame, std::uint16_t command) override
    {
        trace.push_back("pumped " + std::to_string(frame) + " " + std::to_string(command));
    }
    void afterFrame(Program&, std::uint32_t frame) override { trace.push_back("after " + std::to_string(frame)); }
    bool finished(Program& program) override
    {
        trace.push_back(std::string("finished") + (program.window() ? " with window" : ""));
        // False makes run() return 1 instead of 0.
        return writes;
    }
    std::vector<std::string>& trace;
    bool writes;
};

struct LoopRun : testing::Test {
    ~LoopRun() override { std::filesystem::remove_all(directory); }

    // A folder of each test's own, as CTest runs them side by side.
    std::filesystem::path directory =
        std::filesystem::path(testing::TempDir()) / ("session-loop-" + std::to_string(std::random_device{}()));

    // The order of these members matters: the adapters need the folder's path and the program
    // needs the adapters, which also outlive it on destruction.
    test::HeadlessAdapters headless{directory};
    HeadlessWindowHost& window = headless.window;
    Program program{headless.adapters()};
    std::vector<std::string> trace;
};

TEST_F(LoopRun, CallsTheHooksAroundEachStepInTheirOrder)
{
    SessionLoop loop(program);
    TracingHook first(trace);
    FrameLimit limit(2);
    loop.add(first);
    loop.add(limit);
    window.queueCommand(CommandId::MusicOff);
    EXPECT_EQ(loop.run(), 0);
    // A limit of 2 runs frames 0 and 1 and stops when asked about frame 2, before its beforeFrame
    // call. The window is there at started but gone by finished.
    const std::vector<std::string> expected{"beforeStartUp", "started with window", "ends 0", "before 0",
        "pumped 0 40033", "after 0", "ends 1", "before 1", "pumped 1 0", "after 1", "ends 2", "finished"};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(program.soundAndPlayTime().musicOn);
}

TEST_F(LoopRun, EndsWhenTheWindowQuitsAndFailsWhenAHookCouldNotWrite)
{
    SessionLoop loop(program);
    TracingHook failing(trace, false);
    loop.add(failing);
    window.queueCommand(CommandId::Quit);
    EXPECT_EQ(loop.run(), 1);
    EXPECT_EQ(trace.back(), "finished");
    // Quitting in frame 0 still lets afterFrame run for it, and frame 1 is not begun.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "after 0"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "before 1"), 0);
}

} // namespace
} // namespace velsker

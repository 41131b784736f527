#pragma once
// A virtual millisecond clock: it starts at a fixed reading and moves only
// when someone sleeps or advances it, so a run never waits for real time.

#include "platform/Clock.h"

#include <cstdint>

namespace velsker {

class HeadlessClock : public Clock {
public:
    static constexpr std::uint32_t StartReading = 1000000;

    explicit HeadlessClock(std::uint32_t start = StartReading)
        : now_(start)
    {
    }

    std::uint32_t now() override { return now_; }
    void sleep(std::uint32_t milliseconds) override
    {
        now_ += milliseconds;
        slept_ += milliseconds;
    }
    // A stall, or the time a dialog stays open.
    void advance(std::uint32_t milliseconds) { now_ += milliseconds; }

    // Milliseconds spent in sleep since construction (wraps).
    std::uint32_t slept() const { return slept_; }

private:
    std::uint32_t now_;
    std::uint32_t slept_ = 0;
};

} // namespace velsker

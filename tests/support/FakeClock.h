#pragma once
// A millisecond clock for tests and benchmarks: time moves only when the
// code under test sleeps or the test moves it, and each sleep is kept in
// order unless the owner turns that off (a benchmark that sleeps every
// frame must not grow a list while it is timed).

#include "platform/Clock.h"

#include <cstdint>
#include <vector>

namespace velsker::test {

class FakeClock : public Clock {
public:
    explicit FakeClock(std::uint32_t start = 1000)
        : time(start)
    {
    }

    std::uint32_t now() override { return time; }
    void sleep(std::uint32_t milliseconds) override
    {
        time += milliseconds;
        if (recordSleeps) {
            slept.push_back(milliseconds);
        }
    }

    std::uint32_t time;
    bool recordSleeps = true;
    std::vector<std::uint32_t> slept;
};

} // namespace velsker::test

#pragma once
// The real millisecond clock: a steady clock, so that changing the
// system's time of day does not move the game's frames, read as unsigned
// 32-bit milliseconds that wrap as the game expects.

#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace velsker {

class SystemClock : public Clock {
public:
    std::uint32_t now() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    void sleep(std::uint32_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace velsker

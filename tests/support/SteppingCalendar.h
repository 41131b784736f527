#pragma once
// A calendar that moves on by a second at every reading, so a report's speed
// figure, which waits for the calendar to change, takes no real time.

#include "platform/CalendarClock.h"

#include <cstdint>

namespace velsker::test {

struct SteppingCalendar : CalendarClock {
    std::int64_t seconds() override { return now++; }
    std::int64_t now = 0;
};

} // namespace velsker::test

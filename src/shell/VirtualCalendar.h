#pragma once
// A calendar for runs that wait for nothing real: every thousandth reading
// is a second later, so the speed measurement of the score report ends at
// once and always counts the same.

#include "platform/CalendarClock.h"

namespace velsker {

class VirtualCalendar : public CalendarClock {
public:
    static constexpr std::int64_t ReadingsPerSecond = 1000;

    std::int64_t seconds() override { return readings_++ / ReadingsPerSecond; }

private:
    std::int64_t readings_ = 0;
};

} // namespace velsker

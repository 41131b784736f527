#pragma once
// The system's calendar time.

#include "platform/CalendarClock.h"

#include <ctime>

namespace velsker {

class SystemCalendarClock : public CalendarClock {
public:
    std::int64_t seconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }
};

} // namespace velsker

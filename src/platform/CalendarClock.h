#pragma once
// The calendar time in whole seconds, as the speed measurement reads it.

#include <cstdint>

namespace velsker {

class CalendarClock {
public:
    virtual ~CalendarClock() = default;
    virtual std::int64_t seconds() = 0;
};

} // namespace velsker

#pragma once
// The millisecond clock and the pacing sleep. Readings are unsigned 32-bit
// and wrap; all arithmetic on them is modulo 2^32.

#include <cstdint>

namespace velsker {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t now() = 0;
    virtual void sleep(std::uint32_t milliseconds) = 0;
};

} // namespace velsker

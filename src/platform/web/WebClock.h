#pragma once
// The browser's clock: milliseconds of performance.now(), and the pacing
// sleep, which hands the page back to the browser (through ASYNCIFY) so
// that it paints, takes input and runs its timers meanwhile. A hidden tab
// has its timers slowed by the browser; the frame timer's late-frame rules
// catch up when it is shown again.

#include "platform/Clock.h"

namespace velsker {

class WebClock : public Clock {
public:
    std::uint32_t now() override;
    void sleep(std::uint32_t milliseconds) override;
};

} // namespace velsker

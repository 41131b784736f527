#pragma once
// The browser's clock: the page's milliseconds of performance.now() less
// the time the page was hidden or frozen, and the pacing sleep, which hands
// the page back to the browser (through ASYNCIFY) so that it paints, takes
// input and runs its timers meanwhile. While the page is hidden the clock
// stands still and the sleep does not end, so no frames run then and none
// are caught up when it is shown again.

#include "platform/Clock.h"

namespace velsker {

class WebClock : public Clock {
public:
    std::uint32_t now() override;
    void sleep(std::uint32_t milliseconds) override;
};

} // namespace velsker

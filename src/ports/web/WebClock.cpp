#include "ports/web/WebClock.h"

#include <emscripten.h>

#include <cmath>

namespace velsker {

namespace {

// The page's clock (velsker-clock.js), which stands still while the page is
// hidden or frozen.
// clang-format off
EM_JS(double, velsker_clock_now, (), {
    return Module.velskerClock.now();
});
EM_ASYNC_JS(void, velsker_clock_sleep, (double milliseconds), {
    await Module.velskerClock.sleep(milliseconds);
});
// clang-format on

} // namespace

std::uint32_t WebClock::now()
{
    // Modulo 2^32, as the interface's readings wrap.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(velsker_clock_now())));
}

void WebClock::sleep(std::uint32_t milliseconds)
{
    velsker_clock_sleep(milliseconds);
}

} // namespace velsker

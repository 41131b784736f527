#include "platform/web/WebClock.h"

#include <emscripten.h>

#include <cmath>

namespace velsker {

std::uint32_t WebClock::now()
{
    // Modulo 2^32, as the interface's readings wrap.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(emscripten_get_now())));
}

void WebClock::sleep(std::uint32_t milliseconds)
{
    emscripten_sleep(milliseconds);
}

} // namespace velsker

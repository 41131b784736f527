/*
 * Formats a clock time as UTC text in whole seconds, falling back to the epoch's text when
 * gmtime_r cannot convert the time.
 */
#include "UtcTime.h"

#include <ctime>

namespace velsker::service {

std::string UtcTime::text(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    if (!gmtime_r(&seconds, &parts)) {
        return "1970-01-01T00:00:00Z";
    }
    char buffer[32];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(buffer, length);
}

} // namespace velsker::service

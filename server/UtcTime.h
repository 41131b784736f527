#pragma once
// The time of day in UTC as ISO-8601 text, the one form the storage keeps.

#include <chrono>
#include <string>

namespace velsker::service {

class UtcTime {
public:
    // "2024-05-01T12:00:00Z"
    static std::string text(std::chrono::system_clock::time_point when);
    static std::string now() { return text(std::chrono::system_clock::now()); }
};

} // namespace velsker::service

#include "RateLimiter.h"

#include <utility>

namespace velsker::service {

RateLimiter::RateLimiter(std::size_t allowance, std::chrono::seconds window, Clock clock)
    : allowance_(allowance)
    , window_(window)
    , clock_(std::move(clock))
{
}

RateLimiter::Window& RateLimiter::windowOf(const std::string& key, std::chrono::steady_clock::time_point now)
{
    auto known = windows_.find(key);
    if (known == windows_.end()) {
        if (windows_.size() >= Capacity) {
            std::erase_if(windows_, [&](const auto& entry) { return now - entry.second.start >= window_; });
            if (windows_.size() >= Capacity) {
                windows_.clear();
            }
        }
        known = windows_.emplace(key, Window{now, 0}).first;
    } else if (now - known->second.start >= window_) {
        known->second = Window{now, 0};
    }
    return known->second;
}

long RateLimiter::secondsLeft(const Window& window, std::chrono::steady_clock::time_point now) const
{
    const auto left = std::chrono::ceil<std::chrono::seconds>(window.start + window_ - now).count();
    return left < 1 ? 1 : static_cast<long>(left);
}

long RateLimiter::waitFor(const std::string& key)
{
    if (allowance_ == 0) {
        return 0;
    }
    const auto now = clock_();
    const std::lock_guard lock(mutex_);
    const Window& window = windowOf(key, now);
    return window.events >= allowance_ ? secondsLeft(window, now) : 0;
}

void RateLimiter::count(const std::string& key)
{
    if (allowance_ == 0) {
        return;
    }
    const auto now = clock_();
    const std::lock_guard lock(mutex_);
    ++windowOf(key, now).events;
}

std::size_t RateLimiter::seen(const std::string& key)
{
    if (allowance_ == 0) {
        return 0;
    }
    const auto now = clock_();
    const std::lock_guard lock(mutex_);
    const auto known = windows_.find(key);
    return known == windows_.end() || now - known->second.start >= window_ ? 0 : known->second.events;
}

long RateLimiter::take(const std::string& key)
{
    if (allowance_ == 0) {
        return 0;
    }
    const auto now = clock_();
    const std::lock_guard lock(mutex_);
    Window& window = windowOf(key, now);
    if (window.events >= allowance_) {
        return secondsLeft(window, now);
    }
    ++window.events;
    return 0;
}

} // namespace velsker::service

#pragma once
// Counts events per key (a client address, a login) in fixed windows of
// time and tells when a key has had its allowance. The memory is bounded:
// at most Capacity keys are kept; when that many are, the keys whose window
// has passed are dropped, and if none has, the count starts afresh.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velsker::service {

class RateLimiter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::size_t Capacity = 65536;

    // allowance events per window; an allowance of 0 limits nothing.
    RateLimiter(std::size_t allowance, std::chrono::seconds window, Clock clock = std::chrono::steady_clock::now);

    // Seconds until the key may go on (at least 1) when it has had its
    // allowance in this window; 0 when it may.
    long waitFor(const std::string& key);
    // Counts one event of the key.
    void count(const std::string& key);
    // Counts one event when the key may go on; the wait otherwise (then
    // nothing is counted).
    long take(const std::string& key);
    // The events of the key counted in its current window (0 when its
    // window has passed); changes nothing.
    std::size_t seen(const std::string& key);

private:
    struct Window {
        std::chrono::steady_clock::time_point start;
        std::size_t events = 0;
    };
    // The key's window, made or begun afresh when the last has passed (the
    // lock held).
    Window& windowOf(const std::string& key, std::chrono::steady_clock::time_point now);
    long secondsLeft(const Window& window, std::chrono::steady_clock::time_point now) const;

    const std::size_t allowance_;
    const std::chrono::steady_clock::duration window_;
    const Clock clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

} // namespace velsker::service

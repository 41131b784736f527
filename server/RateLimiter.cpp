/*
 * Turns a store's window counts into waits in seconds. waitFor() and seen() only peek, while
 * count() and take() add. Calling waitFor() and then count() leaves a gap in which other events
 * can be counted; take() decides and counts in one store call.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace velsker::service {

namespace {

// At least a second: a window that ends now has not quite passed.
long wait(const LimitStore::Window& window)
{
    return std::max(window.secondsLeft, 1L);
}

} // namespace

RateLimiter::RateLimiter(LimitStore& store, std::string name, std::size_t allowance, std::chrono::seconds window)
    : store_(store)
    , name_(std::move(name))
    , allowance_(allowance)
    , window_(window)
{
}

std::string RateLimiter::keyOf(const std::string& key) const
{
    return name_ + ':' + key;
}

long RateLimiter::waitFor(const std::string& key)
{
    if (allowance_ == 0) {
        return 0;
    }
    const LimitStore::Window window = store_.peek(keyOf(key));
    // With an allowance of 3, two events give 0 and the third makes the key wait.
    return window.events >= allowance_ ? wait(window) : 0;
}

void RateLimiter::count(const std::string& key)
{
    if (allowance_ != 0) {
        // The largest possible limit, so an event is counted even when the allowance is used up.
        store_.add(keyOf(key), window_, std::numeric_limits<std::size_t>::max());
    }
}

long RateLimiter::take(const std::string& key)
{
    if (allowance_ == 0) {
        return 0;
    }
    const LimitStore::Window window = store_.add(keyOf(key), window_, allowance_);
    return window.counted ? 0 : wait(window);
}

std::size_t RateLimiter::seen(const std::string& key)
{
    return allowance_ == 0 ? 0 : store_.peek(keyOf(key)).events;
}

} // namespace velsker::service

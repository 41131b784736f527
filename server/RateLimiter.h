#pragma once
// Counts events per key (a client address, a login) in fixed windows of
// time and tells when a key has had its allowance. The counts are kept in
// a LimitStore, under the limiter's name before each key, so that several
// limiters share one store and, with the database's store, several
// instances share the counts.

#include "LimitStore.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace velsker::service {

class RateLimiter {
public:
    // allowance events per window; an allowance of 0 limits nothing (and
    // the store is never asked). name: what the keys are filed under, the
    // same on every instance.
    RateLimiter(LimitStore& store, std::string name, std::size_t allowance, std::chrono::seconds window);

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
    std::string keyOf(const std::string& key) const;

    LimitStore& store_;
    const std::string name_;
    const std::size_t allowance_;
    const std::chrono::seconds window_;
};

} // namespace velsker::service

#pragma once
// Failed password checks, counted per login and per client address: once
// either has had its allowance in a minute, its checks are refused (HTTP
// 429) until the minute is over, without running the slow hash.

#include "RateLimiter.h"

#include <cstddef>
#include <string>

namespace velsker::service {

class GuessLimit {
public:
    // allowance failed checks a minute for each login and each address,
    // counted in the store; 0 limits nothing.
    GuessLimit(LimitStore& store, std::size_t allowance);

    // Seconds until the login may be checked from the address again; 0
    // when it may now.
    long waitFor(const std::string& login, const std::string& address);
    void failed(const std::string& login, const std::string& address);

private:
    RateLimiter byLogin_;
    RateLimiter byAddress_;
};

} // namespace velsker::service

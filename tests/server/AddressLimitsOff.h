#pragma once
// The service's limits per client address turned off, for the tests whose
// one loopback client sends many requests that are not about the limits.

#include "ServiceSettings.h"

namespace velsker::service::test {

inline void turnOffAddressLimits(ServiceSettings& settings)
{
    settings.reportsPerMinute = 0;
    settings.sendGamesPerMinute = 0;
    settings.passwordMailsPerMinute = 0;
    settings.guessesPerLoginAndAddress = 0;
    settings.guessesPerAddress = 0;
    settings.guessesPerLogin = 0;
}

} // namespace velsker::service::test

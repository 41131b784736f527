#include "GuessLimit.h"

#include "TextEncoding.h"

#include <algorithm>

namespace velsker::service {

GuessLimit::GuessLimit(LimitStore& store, std::size_t allowance)
    : byLogin_(store, "guess-login", allowance, std::chrono::minutes(1))
    , byAddress_(store, "guess-address", allowance, std::chrono::minutes(1))
{
}

long GuessLimit::waitFor(const std::string& login, const std::string& address)
{
    // Logins that differ only in case count as one.
    return std::max(byLogin_.waitFor(TextEncoding::foldCase(login)), byAddress_.waitFor(address));
}

void GuessLimit::failed(const std::string& login, const std::string& address)
{
    byLogin_.count(TextEncoding::foldCase(login));
    byAddress_.count(address);
}

} // namespace velsker::service

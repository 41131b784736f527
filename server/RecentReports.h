#pragma once
// The reports of the last few minutes, by login and the whole body, with
// the result each was answered: a body that comes again within the window
// is answered the same and not stored again. Kept in a LimitStore (in the
// process, or in the database that several instances share) under a keyed
// digest, never as the body itself, which holds the password.
//
// answered() claims a report it has not seen; the caller then remember()s
// its answer or forget()s it (a report that was not stored may come again
// at once). The claim is atomic: the same report arriving twice at once,
// on one instance or on two, is answered once and stored once; the later
// one waits for the first's answer.

#include "LimitStore.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velsker::service {

class RecentReports {
public:
    // How long a report that is being answered elsewhere is waited for
    // before this one is answered NotStored (the game may send it again).
    static constexpr std::chrono::milliseconds PendingWait{3000};

    // A window of zero remembers nothing (and never asks the store).
    RecentReports(LimitStore& store, std::string name, std::chrono::seconds window);

    // The result the same body from the login was answered within the
    // window; nothing when it was not seen, and then it is the caller's to
    // answer.
    std::optional<std::int32_t> answered(std::string_view login, std::string_view body);
    void remember(std::string_view login, std::string_view body, std::int32_t result);
    void forget(std::string_view login, std::string_view body);

private:
    std::string reportOf(std::string_view login, std::string_view body) const;

    LimitStore& store_;
    const std::string name_;
    const std::chrono::seconds window_;
};

} // namespace velsker::service

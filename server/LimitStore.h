#pragma once
// Where the rate limits count their events and the repeat filter keeps the
// reports it has seen: in the process (LocalLimitStore, for SQLite and a
// single instance), or in the database that several instances share
// (PostgresLimitStore), so that N instances allow what one allows.
//
// Counting: a key (its limit's name, then a client address or a login) has
// one window of fixed length at a time, begun by its first event after the
// last window passed.
//
// The repeat filter: a report (its login and whole body, which the store
// turns at once into a keyed digest: the body holds the password) is
// claimed by the first request that brings it; a request that brings it
// again finds it answered, or still being answered elsewhere. Claiming is
// atomic, so that two requests for the same report at once, on one
// instance or two, store it once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velsker::service {

class LimitStore {
public:
    // The key's window after a call: its events, the seconds until it is
    // over (0 when it has none), and whether the call counted one.
    struct Window {
        std::size_t events = 0;
        long secondsLeft = 0;
        bool counted = false;
    };

    enum class Claim {
        Mine, // the caller answers it, then settles or releases it
        Answered, // answered within the window: result is the answer
        Pending, // claimed by a request still being answered
    };
    struct ClaimState {
        Claim claim = Claim::Mine;
        std::int32_t result = 0;
    };

    // How long a claim that is neither settled nor released holds, so that
    // a request that died mid-way (its instance stopped) does not keep the
    // report from being answered.
    static constexpr std::chrono::seconds ClaimLease{30};

    virtual ~LimitStore() = default;

    // Counts one event of the key when fewer than allowance are counted in
    // its window (a new window of the given length when the last has
    // passed).
    virtual Window add(const std::string& key, std::chrono::seconds window, std::size_t allowance) = 0;
    // The key's current window, counting nothing.
    virtual Window peek(const std::string& key) = 0;

    // Claims the report for the caller unless it is claimed already.
    virtual ClaimState claim(std::string_view report) = 0;
    // The claimed report's answer, kept for the window from now.
    virtual void settle(std::string_view report, std::int32_t result, std::chrono::seconds window) = 0;
    // Gives up a claim that was not answered, so that the report may come
    // again at once.
    virtual void release(std::string_view report) = 0;
};

} // namespace velsker::service

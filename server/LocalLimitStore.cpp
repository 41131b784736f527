/*
 * Keeps both maps under one mutex and treats an entry whose end is not after now as passed. A
 * key's first use creates an entry with the clock's epoch as its end, which reads as passed too
 * and is filled in as a new window or claim. Reports are looked up by digest, worked out before
 * the lock is taken so that hashing holds up no other caller. Passed entries stay until their key
 * is used again or makeRoom needs the space.
 */
#include "LocalLimitStore.h"

#include <utility>

namespace velsker::service {

namespace {

// Room for one more key: the passed entries go when the map is full, and
// all of them when none has passed.
template <typename Map> void makeRoom(Map& map, const std::string& key, std::chrono::steady_clock::time_point now)
{
    // A key already in the map takes no new room, so a full map is left as it is.
    if (map.size() < LocalLimitStore::Capacity || map.contains(key)) {
        return;
    }
    std::erase_if(map, [&](const auto& entry) { return entry.second.end <= now; });
    if (map.size() >= LocalLimitStore::Capacity) {
        map.clear();
    }
}

} // namespace

LocalLimitStore::LocalLimitStore(Clock clock)
    : clock_(std::move(clock))
    , digestKey_(ReportDigest::randomKey())
{
}

long LocalLimitStore::secondsLeft(TimePoint end, TimePoint now)
{
    // Rounded up, so that 0 only ever means over: 200 ms left gives 1.
    return end <= now ? 0 : static_cast<long>(std::chrono::ceil<std::chrono::seconds>(end - now).count());
}

LimitStore::Window LocalLimitStore::add(const std::string& key, std::chrono::seconds window, std::size_t allowance)
{
    const TimePoint now = clock_();
    const std::lock_guard lock(mutex_);
    makeRoom(windows_, key, now);
    Counted& counted = windows_[key];
    if (counted.end <= now) {
        counted = Counted{now + window, 0};
    }
    // With an allowance of 3, the fourth event leaves events at 3 and does not move the window's
    // end.
    const bool counts = counted.events < allowance;
    if (counts) {
        ++counted.events;
    }
    return Window{counted.events, secondsLeft(counted.end, now), counts};
}

LimitStore::Window LocalLimitStore::peek(const std::string& key)
{
    const TimePoint now = clock_();
    const std::lock_guard lock(mutex_);
    const auto known = windows_.find(key);
    if (known == windows_.end() || known->second.end <= now) {
        return Window{};
    }
    return Window{known->second.events, secondsLeft(known->second.end, now), false};
}

LimitStore::ClaimState LocalLimitStore::claim(std::string_view report)
{
    const std::string digest = ReportDigest::of(report, digestKey_);
    const TimePoint now = clock_();
    const std::lock_guard lock(mutex_);
    makeRoom(reports_, digest, now);
    Seen& seen = reports_[digest];
    if (seen.end <= now) {
        // A claim whose lease ran out unsettled comes here as well, and the report passes to the
        // new caller.
        seen = Seen{now + ClaimLease, false, 0};
        return ClaimState{Claim::Mine, 0};
    }
    return seen.answered ? ClaimState{Claim::Answered, seen.result} : ClaimState{Claim::Pending, 0};
}

void LocalLimitStore::settle(std::string_view report, std::int32_t result, std::chrono::seconds window)
{
    const std::string digest = ReportDigest::of(report, digestKey_);
    const TimePoint now = clock_();
    const std::lock_guard lock(mutex_);
    // Only a claim made here: the memory may have started afresh since.
    if (const auto known = reports_.find(digest); known != reports_.end()) {
        // The answer's window, counted from now, replaces what was left of the lease.
        known->second = Seen{now + window, true, result};
    }
}

void LocalLimitStore::release(std::string_view report)
{
    const std::string digest = ReportDigest::of(report, digestKey_);
    const std::lock_guard lock(mutex_);
    // A settled answer stays, so a release after settle() changes nothing.
    if (const auto known = reports_.find(digest); known != reports_.end() && !known->second.answered) {
        reports_.erase(known);
    }
}

} // namespace velsker::service

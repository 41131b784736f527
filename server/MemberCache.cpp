/*
 * Answers a member lookup from the map while the entry is fresh, and otherwise from the storage,
 * with no lock held during that read.
 */
#include "MemberCache.h"

#include <mutex>
#include <utility>

namespace velsker::service {

MemberCache::MemberCache(Storage& storage, std::chrono::steady_clock::duration maxAge, Clock clock)
    : storage_(storage)
    , maxAge_(maxAge)
    , clock_(std::move(clock))
{
}

StorageResult<Member> MemberCache::find(const std::string& login)
{
    // Taken before the storage read, so that an entry's age is never understated.
    const auto now = clock_();
    {
        const std::shared_lock lock(mutex_);
        if (const auto known = members_.find(login); known != members_.end() && now - known->second.readAt < maxAge_) {
            return StorageResult<Member>::found(known->second.member);
        }
    }
    StorageResult<Member> member = storage_.findMember(login);
    if (member.lookup != Lookup::Found) {
        return member;
    }
    const std::unique_lock lock(mutex_);
    // Replacing a known login's entry adds none, so only a new login clears a full map.
    if (members_.size() >= Capacity && !members_.contains(login)) {
        members_.clear();
    }
    members_.insert_or_assign(login, Entry{*member, now});
    return member;
}

} // namespace velsker::service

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

std::optional<Member> MemberCache::find(const std::string& login)
{
    const auto now = clock_();
    {
        const std::shared_lock lock(mutex_);
        if (const auto known = members_.find(login); known != members_.end() && now - known->second.readAt < maxAge_) {
            return known->second.member;
        }
    }
    std::optional<Member> member = storage_.findMember(login);
    if (!member) {
        return member;
    }
    const std::unique_lock lock(mutex_);
    if (members_.size() >= Capacity && !members_.contains(login)) {
        members_.clear();
    }
    members_.insert_or_assign(login, Entry{*member, now});
    return member;
}

} // namespace velsker::service

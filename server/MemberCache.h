#pragma once
// The members that score reports name, kept in memory for a short time so
// that a member's steady stream of reports does not read the same row again
// and again. The service never changes or removes a member once signed up,
// so a remembered member can only be out of date when somebody edits the
// database by hand; such an edit counts after at most maxAge. Logins that
// are not members are never remembered: a sign-up counts at once. Nor is a
// failed read: the next report reads the database again.

#include "Storage.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace velsker::service {

class MemberCache {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds DefaultMaxAge{30};
    // Members remembered at most; beyond it the memory starts afresh.
    static constexpr std::size_t Capacity = 4096;

    explicit MemberCache(Storage& storage, std::chrono::steady_clock::duration maxAge = DefaultMaxAge,
        Clock clock = std::chrono::steady_clock::now);

    // The member, from memory when it was read less than maxAge ago.
    StorageResult<Member> find(const std::string& login);

private:
    struct Entry {
        Member member;
        std::chrono::steady_clock::time_point readAt;
    };

    Storage& storage_;
    const std::chrono::steady_clock::duration maxAge_;
    const Clock clock_;
    std::shared_mutex mutex_;
    std::unordered_map<std::string, Entry> members_;
};

} // namespace velsker::service

/*
 * Remembers answered reports in a map under a mutex. answered and remember both derive the entry's
 * key with keyFor before locking, so the body is hashed outside the lock. An entry past the window
 * is ignored by answered and stays until remember overwrites or drops it.
 */
#include "RecentReports.h"

#include <sodium.h>

#include <utility>

namespace velsker::service {

RecentReports::RecentReports(std::chrono::seconds window, Clock clock)
    : window_(window)
    , clock_(std::move(clock))
{
}

std::string RecentReports::keyFor(std::string_view login, std::string_view body)
{
    // Drawn once per object, at first use; call_once is needed because keyFor runs without mutex_.
    std::call_once(keyed_, [this] { randombytes_buf(digestKey_.data(), digestKey_.size()); });
    std::array<unsigned char, 32> digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(body.data()), body.size(),
        digestKey_.data(), digestKey_.size());
    std::string key(login);
    // The digest is always 32 bytes, so the last 33 bytes are separator and digest, and different
    // logins cannot run together.
    key += '\0';
    key.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    return key;
}

std::optional<std::int32_t> RecentReports::answered(std::string_view login, std::string_view body)
{
    if (window_ == std::chrono::steady_clock::duration::zero()) {
        return std::nullopt;
    }
    const std::string key = keyFor(login, body);
    const auto now = clock_();
    const std::lock_guard lock(mutex_);
    const auto known = seen_.find(key);
    if (known == seen_.end() || now - known->second.at >= window_) {
        return std::nullopt;
    }
    return known->second.result;
}

void RecentReports::remember(std::string_view login, std::string_view body, std::int32_t result)
{
    if (window_ == std::chrono::steady_clock::duration::zero()) {
        return;
    }
    const std::string key = keyFor(login, body);
    const auto now = clock_();
    const std::lock_guard lock(mutex_);
    // A key already present is overwritten without growing the map, so it needs no room made.
    if (seen_.size() >= Capacity && !seen_.contains(key)) {
        std::erase_if(seen_, [&](const auto& entry) { return now - entry.second.at >= window_; });
        if (seen_.size() >= Capacity) {
            seen_.clear();
        }
    }
    seen_.insert_or_assign(key, Seen{now, result});
}

} // namespace velsker::service

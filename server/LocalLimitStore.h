#pragma once
// The limits' counts and the repeat filter in this process's memory: what
// a service on SQLite uses, and what the PostgreSQL store falls back on
// while the database cannot be reached. A restart forgets them. Bounded:
// at most Capacity keys and Capacity reports; when that many are kept,
// those whose window has passed are dropped, and if none has, the memory
// starts afresh.

#include "LimitStore.h"
#include "ReportDigest.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velsker::service {

class LocalLimitStore : public LimitStore {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::size_t Capacity = 65536;

    // The digests are keyed at random.
    explicit LocalLimitStore(Clock clock = std::chrono::steady_clock::now);

    Window add(const std::string& key, std::chrono::seconds window, std::size_t allowance) override;
    Window peek(const std::string& key) override;
    ClaimState claim(std::string_view report) override;
    void settle(std::string_view report, std::int32_t result, std::chrono::seconds window) override;
    void release(std::string_view report) override;

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Counted {
        TimePoint end;
        std::size_t events = 0;
    };
    struct Seen {
        TimePoint end;
        bool answered = false;
        std::int32_t result = 0;
    };

    static long secondsLeft(TimePoint end, TimePoint now);

    const Clock clock_;
    const ReportDigest::Key digestKey_;
    std::mutex mutex_;
    std::unordered_map<std::string, Counted> windows_;
    std::unordered_map<std::string, Seen> reports_;
};

} // namespace velsker::service

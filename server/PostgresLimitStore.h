#pragma once
// The limits' counts and the repeat filter in the PostgreSQL database that
// several instances share, on the storage's own connections: N instances
// then allow what one allows, and a report repeated to another instance is
// answered as the first was.
//
// A count is one statement (INSERT ... ON CONFLICT ... DO UPDATE ...
// RETURNING) on a row per key and window, with the database's clock, so
// that instances whose clocks differ agree. A report is claimed by an
// INSERT that a unique key on its digest lets only one instance make. Both
// tables are unlogged (a crash of the database empties them, a clean stop
// keeps them), and a thread deletes their rows whose time is over, once a
// minute.
//
// While the database cannot be reached (or before open() has made the
// tables), the counts and the claims are kept in this process
// (LocalLimitStore), so that no limit turns off, and nobody is shut out:
// each instance then allows what one allows. After a failure the database
// is tried again a second later; the change either way is logged once.

#include "LimitStore.h"
#include "LocalLimitStore.h"
#include "ReportDigest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace velsker::service {

class PostgresPool;

class PostgresLimitStore : public LimitStore {
public:
    // How long the process counts alone after the database failed.
    static constexpr std::chrono::seconds RetryAfterFailure{1};
    static constexpr std::chrono::seconds CleanUpEvery{60};

    // digestKey: the operator's key of the reports' digests; without one
    // the database keeps a key, made at random by the first instance.
    explicit PostgresLimitStore(PostgresPool& pool, std::optional<ReportDigest::Key> digestKey = std::nullopt);
    ~PostgresLimitStore() override;
    PostgresLimitStore(const PostgresLimitStore&) = delete;
    PostgresLimitStore& operator=(const PostgresLimitStore&) = delete;

    // Makes the tables that are missing and reads the digest key; true
    // when the store counts in the database from now on.
    bool open();
    // Deletes the rows whose window or claim is over; false when that
    // failed.
    bool cleanUp();
    // True once open() succeeded and while the database answered the last
    // time it was asked.
    bool shared();

    Window add(const std::string& key, std::chrono::seconds window, std::size_t allowance) override;
    Window peek(const std::string& key) override;
    ClaimState claim(std::string_view report) override;
    void settle(std::string_view report, std::int32_t result, std::chrono::seconds window) override;
    void release(std::string_view report) override;

private:
    // True when the database is to be asked now.
    bool usable() const;
    // The database failed: the process counts alone for a while.
    void failed(const std::string& why);
    // The database answered.
    void answered();
    std::string digestOf(std::string_view report) const;
    // The database's part of claim(); nothing when it failed.
    std::optional<ClaimState> claimShared(const std::string& digest);
    void cleanUpEveryMinute(std::stop_token stop);

    PostgresPool& pool_;
    LocalLimitStore local_;
    const std::optional<ReportDigest::Key> operatorKey_;
    ReportDigest::Key digestKey_{};
    std::atomic<bool> ready_{false};
    std::atomic<std::int64_t> retryAt_{0}; // steady_clock ticks; 0: not failing
    std::mutex mutex_;
    bool failing_ = false;
    std::jthread cleaner_;
};

} // namespace velsker::service

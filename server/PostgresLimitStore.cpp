/*
 * Counts events per key and claims reports in PostgreSQL, and falls back to local_ when the
 * database does not answer. open() has to succeed first: it makes the tables, settles the digest
 * key and sets ready_. After that add(), peek(), claim(), settle() and release() ask usable(),
 * borrow a connection, run their statements and report the outcome to answered() or failed().
 * Those two keep retryAt_, which decides when the database is asked again, and failing_, which
 * limits the log to changes. A thread of the store's own deletes ended rows meanwhile.
 */
#include "PostgresLimitStore.h"

#include "PostgresPool.h"
#include "PostgresStorage.h"
#include "PostgresTransaction.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

namespace velsker::service {

namespace {

// open() runs these in order on every start, so each must do no harm when its table exists.
// service_keys is a logged table, unlike the other two: the digest key has to survive a crash of
// the database, or digests made before and after it would differ.
constexpr std::array<const char*, 3> Schema{
    // One row per key: its window's end and the events counted in it, and
    // whether the last call counted one (a refused take leaves the events
    // as they were).
    R"sql(CREATE UNLOGGED TABLE IF NOT EXISTS limit_windows (
        key BYTEA PRIMARY KEY,
        window_end TIMESTAMPTZ NOT NULL,
        events INTEGER NOT NULL,
        counted BOOLEAN NOT NULL
    ))sql",
    // One row per report's digest: NULL while the claim is being
    // answered, then the answer until expires_at.
    R"sql(CREATE UNLOGGED TABLE IF NOT EXISTS recent_reports (
        digest BYTEA PRIMARY KEY,
        expires_at TIMESTAMPTZ NOT NULL,
        result INTEGER
    ))sql",
    R"sql(CREATE TABLE IF NOT EXISTS service_keys (
        name TEXT PRIMARY KEY,
        value BYTEA NOT NULL
    ))sql",
};

// A new window when the last has passed; one more event while fewer than
// $3 are counted.
constexpr const char* AddSql = R"sql(
    INSERT INTO limit_windows AS w (key, window_end, events, counted)
    VALUES ($1, now() + make_interval(secs => $2), 1, true)
    ON CONFLICT (key) DO UPDATE SET
        window_end = CASE WHEN w.window_end <= now() THEN excluded.window_end ELSE w.window_end END,
        events = CASE WHEN w.window_end <= now() THEN 1 WHEN w.events < $3 THEN w.events + 1 ELSE w.events END,
        counted = w.window_end <= now() OR w.events < $3
    RETURNING events, counted, ceil(extract(epoch FROM window_end - now()))::bigint)sql";

// A window that has ended gives no row, even while cleanUp() has not deleted it yet.
constexpr const char* PeekSql = R"sql(
    SELECT events, ceil(extract(epoch FROM window_end - now()))::bigint
    FROM limit_windows WHERE key = $1 AND window_end > now())sql";

// RETURNING gives a row only to the caller whose INSERT went in; a digest already present gives
// none, which is not an error.
constexpr const char* ClaimSql = R"sql(
    INSERT INTO recent_reports (digest, expires_at, result) VALUES ($1, now() + make_interval(secs => $2), NULL)
    ON CONFLICT (digest) DO NOTHING RETURNING 1)sql";
// No row means the claim is gone or over, a NULL that it is still being answered, and a number is
// the answer.
constexpr const char* ClaimedSql = "SELECT result FROM recent_reports WHERE digest = $1 AND expires_at > now()";
// A claim or an answer whose time is over goes to the next who claims it.
constexpr const char* TakeOverSql = R"sql(
    UPDATE recent_reports SET expires_at = now() + make_interval(secs => $2), result = NULL
    WHERE digest = $1 AND expires_at <= now() RETURNING 1)sql";
// This replaces the claim's short lease with the time the answer is kept. It inserts nothing, so
// an answer whose row is already gone is not stored.
constexpr const char* SettleSql =
    "UPDATE recent_reports SET result = $2, expires_at = now() + make_interval(secs => $3) WHERE digest = $1";
// The test for NULL keeps a report that was already answered from being forgotten.
constexpr const char* ReleaseSql = "DELETE FROM recent_reports WHERE digest = $1 AND result IS NULL";

// The first instance's random key stays; the others read it.
constexpr const char* DigestKeySql = R"sql(
    INSERT INTO service_keys (name, value) VALUES ('report-digest', $1)
    ON CONFLICT (name) DO UPDATE SET name = excluded.name RETURNING value)sql";

PostgresParam seconds(std::chrono::seconds value)
{
    return PostgresParam::number(value.count());
}

// The allowance as the table's INTEGER takes it.
PostgresParam allowanceParam(std::size_t allowance)
{
    // A larger number would not fit the 32-bit column type and the statement would fail:
    // 5000000000 is sent as 2147483647.
    return PostgresParam::number(
        static_cast<std::int64_t>(std::min<std::size_t>(allowance, std::numeric_limits<std::int32_t>::max())));
}

// Raw ticks fit an atomic integer, and a change of the system's clock does not shift the retry
// time.
std::int64_t steadyNow()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

} // namespace

// cleaner_ is the last member, so its thread starts when all the others are built. The pool is
// held by reference and must outlive the store.
PostgresLimitStore::PostgresLimitStore(PostgresPool& pool, std::optional<ReportDigest::Key> digestKey)
    : pool_(pool)
    , operatorKey_(digestKey)
    , cleaner_([this](std::stop_token stop) { cleanUpEveryMinute(stop); })
{
}

PostgresLimitStore::~PostgresLimitStore()
{
    // The thread uses the pool and ready_, so it is stopped and joined before any member is
    // destroyed.
    cleaner_.request_stop();
    cleaner_.join();
}

bool PostgresLimitStore::open()
{
    if (ready_) {
        return true;
    }
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection) {
        return false;
    }
    PostgresTransaction transaction(*connection);
    // The lock lasts until the transaction ends, so instances that start together make the tables
    // one after another.
    bool made = transaction.open() &&
        connection->execute(
            "SELECT pg_advisory_xact_lock($1)", {PostgresParam::number(PostgresStorage::SchemaLockKey)});
    for (std::size_t i = 0; made && i < Schema.size(); ++i) {
        made = connection->execute(Schema[i]);
    }
    ReportDigest::Key key = operatorKey_.value_or(ReportDigest::Key{});
    if (made && !operatorKey_) {
        const ReportDigest::Key offered = ReportDigest::randomKey();
        // The statement returns the key that is stored, not necessarily the one offered. Its
        // update changes nothing, but a conflict with DO NOTHING would return no row to read the
        // key from.
        const PostgresResult kept = connection->run(DigestKeySql,
            {PostgresParam::raw(std::string(reinterpret_cast<const char*>(offered.data()), offered.size()))});
        const std::string value = PostgresConnection::succeeded(kept) && PQntuples(kept.get()) == 1
            ? PostgresConnection::bytes(kept.get(), 0, 0)
            : std::string();
        // A failed statement leaves the value empty, so it ends here too. A stored key of another
        // size stops open() instead of being cut or padded.
        made = value.size() == key.size();
        if (made) {
            std::memcpy(key.data(), value.data(), key.size());
        }
    }
    if (!made || !transaction.commit()) {
        std::fprintf(stderr, "PostgreSQL: %s\n", PostgresConnection::oneLine(connection->lastError()).c_str());
        return false;
    }
    // The key is written before the release store on ready_. A thread that sees ready_ through the
    // acquire load in usable() therefore sees the whole key.
    digestKey_ = key;
    ready_.store(true, std::memory_order_release);
    return true;
}

bool PostgresLimitStore::shared()
{
    const std::lock_guard lock(mutex_);
    return ready_ && !failing_;
}

bool PostgresLimitStore::usable() const
{
    if (!ready_.load(std::memory_order_acquire)) {
        return false;
    }
    const std::int64_t retryAt = retryAt_.load(std::memory_order_relaxed);
    // After a failure at time T, calls before T plus one second go straight to the process's own
    // counts. Later ones ask the database again, possibly several at once, until one is answered.
    return retryAt == 0 || steadyNow() >= retryAt;
}

void PostgresLimitStore::failed(const std::string& why)
{
    // Each failure moves the retry time on, while the message below is written only when failing_
    // changes.
    retryAt_.store(
        steadyNow() + std::chrono::steady_clock::duration(RetryAfterFailure).count(), std::memory_order_relaxed);
    const std::lock_guard lock(mutex_);
    if (!failing_) {
        failing_ = true;
        std::fprintf(stderr,
            "velsker-service: the limits cannot reach PostgreSQL (%s); each instance counts for itself meanwhile\n",
            PostgresConnection::oneLine(why).c_str());
    }
}

void PostgresLimitStore::answered()
{
    // In normal running this returns without taking the mutex, so successful calls do not wait for
    // each other here.
    if (retryAt_.load(std::memory_order_relaxed) == 0) {
        return;
    }
    retryAt_.store(0, std::memory_order_relaxed);
    const std::lock_guard lock(mutex_);
    if (failing_) {
        failing_ = false;
        std::fprintf(stderr, "velsker-service: the limits count in PostgreSQL again\n");
    }
}

// digestKey_ is valid only once ready_ is set, so callers check usable() first.
std::string PostgresLimitStore::digestOf(std::string_view report) const
{
    return ReportDigest::of(report, digestKey_);
}

LimitStore::Window PostgresLimitStore::add(const std::string& key, std::chrono::seconds window, std::size_t allowance)
{
    if (usable()) {
        PostgresPool::Lease connection = pool_.borrow();
        if (!connection) {
            failed(pool_.lastError());
        } else {
            // With an allowance of 3, calls in one window return 1, 2 and 3 events as counted, and
            // the fourth returns 3 and not counted. The fields come as events, counted, seconds
            // left, so the seconds are column 2; they are rounded up, and 0.2 seconds left reads
            // as 1.
            const PostgresResult result =
                connection->run(AddSql, {PostgresParam::raw(key), seconds(window), allowanceParam(allowance)});
            if (PostgresConnection::succeeded(result) && PQntuples(result.get()) == 1) {
                answered();
                const PGresult* row = result.get();
                return Window{static_cast<std::size_t>(PostgresConnection::number(row, 0, 0)),
                    static_cast<long>(PostgresConnection::number(row, 0, 2)), PostgresConnection::flag(row, 0, 1)};
            }
            failed(connection->lastError());
        }
    }
    // Reached when the database is not to be asked or has just failed. Its counts are not handed
    // over.
    return local_.add(key, window, allowance);
}

LimitStore::Window PostgresLimitStore::peek(const std::string& key)
{
    if (usable()) {
        PostgresPool::Lease connection = pool_.borrow();
        if (!connection) {
            failed(pool_.lastError());
        } else {
            const PostgresResult result = connection->run(PeekSql, {PostgresParam::raw(key)});
            if (PostgresConnection::succeeded(result)) {
                answered();
                const PGresult* rows = result.get();
                // No row is a good answer: nothing is counted for the key in a running window.
                if (PQntuples(rows) != 1) {
                    return Window{};
                }
                return Window{static_cast<std::size_t>(PostgresConnection::number(rows, 0, 0)),
                    static_cast<long>(PostgresConnection::number(rows, 0, 1)), false};
            }
            failed(connection->lastError());
        }
    }
    return local_.peek(key);
}

// Tries to insert the claim, then to read the one in the way, then to take it over if its time has
// passed. If the holder releases it just after the insert was refused, the read and the takeover
// find nothing, and the second round's insert gets it.
std::optional<LimitStore::ClaimState> PostgresLimitStore::claimShared(const std::string& digest)
{
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection) {
        failed(pool_.lastError());
        return std::nullopt;
    }
    const PostgresParam digestParam = PostgresParam::raw(digest);
    const PostgresParam lease = seconds(ClaimLease);
    // A claim given up or over between the statements makes them start
    // again; a report that keeps being claimed and given up is taken as
    // pending.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const PostgresResult inserted = connection->run(ClaimSql, {digestParam, lease});
        if (!PostgresConnection::succeeded(inserted)) {
            break;
        }
        if (PQntuples(inserted.get()) == 1) {
            return ClaimState{Claim::Mine, 0};
        }
        const PostgresResult claimed = connection->run(ClaimedSql, {digestParam});
        if (!PostgresConnection::succeeded(claimed)) {
            break;
        }
        if (PQntuples(claimed.get()) == 1) {
            if (PQgetisnull(claimed.get(), 0, 0)) {
                return ClaimState{Claim::Pending, 0};
            }
            return ClaimState{
                Claim::Answered, static_cast<std::int32_t>(PostgresConnection::number(claimed.get(), 0, 0))};
        }
        // Of two instances that try this at once, the second waits for the row, finds the new
        // expires_at and gets nothing.
        const PostgresResult taken = connection->run(TakeOverSql, {digestParam, lease});
        if (!PostgresConnection::succeeded(taken)) {
            break;
        }
        if (PQntuples(taken.get()) == 1) {
            return ClaimState{Claim::Mine, 0};
        }
        // Returning here on the last round means that only a failed statement leads past the loop.
        if (attempt == 2) {
            return ClaimState{Claim::Pending, 0};
        }
    }
    failed(connection->lastError());
    return std::nullopt;
}

LimitStore::ClaimState PostgresLimitStore::claim(std::string_view report)
{
    if (usable()) {
        if (const std::optional<ClaimState> state = claimShared(digestOf(report))) {
            // claimShared() has already reported a failure itself, so only success is left to
            // report.
            answered();
            return *state;
        }
    }
    return local_.claim(report);
}

void PostgresLimitStore::settle(std::string_view report, std::int32_t result, std::chrono::seconds window)
{
    // The claim may have been made in the process while the database
    // failed: the process's memory is told too (it keeps only its own
    // claims).
    local_.settle(report, result, window);
    if (!usable()) {
        return;
    }
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection) {
        failed(pool_.lastError());
    } else if (connection->execute(
                   SettleSql, {PostgresParam::raw(digestOf(report)), PostgresParam::number(result), seconds(window)})) {
        answered();
    } else {
        failed(connection->lastError());
    }
}

void PostgresLimitStore::release(std::string_view report)
{
    // As in settle(), the process is told first, because the claim may be its own.
    local_.release(report);
    if (!usable()) {
        return;
    }
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection) {
        failed(pool_.lastError());
    } else if (connection->execute(ReleaseSql, {PostgresParam::raw(digestOf(report))})) {
        answered();
    } else {
        failed(connection->lastError());
    }
}

bool PostgresLimitStore::cleanUp()
{
    // Only ready_ is checked, so this also tries during the pause after a failure. The outcome is
    // not passed to failed() or answered() and leaves shared() as it was. Late deletion does not
    // change a count or a claim, since the other statements compare the end time themselves.
    if (!ready_.load(std::memory_order_acquire)) {
        return false;
    }
    PostgresPool::Lease connection = pool_.borrow();
    return connection && connection->execute("DELETE FROM limit_windows WHERE window_end <= now()") &&
        connection->execute("DELETE FROM recent_reports WHERE expires_at <= now()");
}

void PostgresLimitStore::cleanUpEveryMinute(std::stop_token stop)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    for (;;) {
        // Nothing notifies wake and the condition stays false, so the wait ends when the time is
        // up or at once on a stop request. The mutex is local and blocks no other thread.
        wake.wait_for(lock, stop, CleanUpEvery, [] { return false; });
        if (stop.stop_requested()) {
            return;
        }
        cleanUp();
    }
}

} // namespace velsker::service

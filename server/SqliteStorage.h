#pragma once
// The storage in one SQLite file: write-ahead logging, a busy time-out, one
// connection for the writes under a lock, a few more for the reads (which
// write-ahead logging lets run beside a write), and only prepared
// statements, kept for the run, with bound parameters.

#include "Storage.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace velsker::service {

class SqliteStorage : public Storage {
public:
    // Opens (or creates) the file; ready() tells whether that worked.
    explicit SqliteStorage(const std::filesystem::path& file);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    // Connections that read beside the writing one.
    static constexpr std::size_t ReadConnections = 8;

    bool ready() const { return writer_.db != nullptr; }

    bool openSchema() override;
    CreateResult createMember(const std::string& login, const std::string& passwordHash) override;
    std::optional<Member> findMember(const std::string& login) override;
    bool storeReport(const ReportRow& row) override;
    std::vector<HighScore> highScores(const std::string& gameId, int limit) override;
    std::vector<ReportRow> memberReports(const std::string& login, const std::string& gameId, int limit) override;
    bool addOutboxMessage(const OutboxMessage& message) override;
    std::vector<OutboxMessage> outbox(int limit) override;

private:
    // One connection, used by one thread at a time under its lock.
    struct Connection {
        ~Connection();
        // The statement for that SQL, prepared once and kept for the run
        // (the lock must be held).
        sqlite3_stmt* prepared(const std::string& sql);

        sqlite3* db = nullptr;
        std::mutex mutex;
        std::unordered_map<std::string, sqlite3_stmt*> statements;
    };

    // A report waiting to be written, and how its writing went.
    struct PendingReport {
        const ReportRow* row = nullptr;
        bool done = false;
        bool stored = false;
    };

    bool execute(const char* sql);
    // One report's INSERT on the writing connection (its lock held).
    bool insertReport(const ReportRow& row);
    // A reading connection, taken in turn; the writing one when there are
    // none (before the schema is open).
    Connection& reader();

    std::filesystem::path file_;
    Connection writer_;
    std::vector<std::unique_ptr<Connection>> readers_;
    std::atomic<std::size_t> nextReader_{0};
    std::mutex queueMutex_;
    std::condition_variable written_;
    std::vector<PendingReport*> queue_;
    bool writing_ = false;
};

} // namespace velsker::service

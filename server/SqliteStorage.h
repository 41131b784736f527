#pragma once
// The storage in one SQLite file: write-ahead logging, a busy time-out, one
// connection for the writes under a lock, one more for the reads of each of
// the service's threads (write-ahead logging lets them run beside a
// write), and only prepared statements, kept for the run, with bound
// parameters. Score reports that arrive together are written in one
// transaction.

#include "Storage.h"

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velsker::service {

class SqliteStorage : public Storage {
public:
    // Connections that read beside the writing one, by default: as many as
    // the service has threads, so that each thread reads on its own.
    static constexpr std::size_t DefaultReadConnections = 16;

    // Opens (or creates) the file; ready() tells whether that worked.
    explicit SqliteStorage(const std::filesystem::path& file, std::size_t readConnections = DefaultReadConnections);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    bool ready() const { return writer_.db != nullptr; }

    bool openSchema() override;
    CreateResult createMember(const std::string& login, const std::string& passwordHash) override;
    StorageResult<Member> findMember(const std::string& login) override;
    bool storeReport(const ReportRow& row) override;
    StorageResult<std::vector<HighScore>> highScores(const std::string& gameId, int limit) override;
    StorageResult<std::vector<ReportRow>> memberReports(
        const std::string& login, const std::string& gameId, int limit) override;
    StorageResult<std::int64_t> wrongPasswordReports(const std::string& login, const std::string& gameId) override;
    bool addOutboxMessage(const OutboxMessage& message) override;
    StorageResult<std::vector<OutboxMessage>> outbox(int limit) override;
    std::vector<Member> membersIgnoringCase(const std::string& login, int limit) override;
    std::int64_t outboxSize() override;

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

    // A report waiting to be written, and how its writing went. It is
    // shared by the thread that waits for it and the thread that writes
    // it, so that neither has to outlive the other's last touch of it.
    struct PendingReport {
        enum State { Waiting, Writes, Written };
        explicit PendingReport(const ReportRow& report)
            : row(&report)
        {
        }
        void set(State next)
        {
            {
                const std::lock_guard lock(mutex);
                state = next;
            }
            changed.notify_one();
        }
        // Sleeps while the report waits; then whether it was written or
        // the turn to write is its thread's.
        State await()
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return state != Waiting; });
            return state;
        }

        const ReportRow* row;
        bool stored = false;
        std::mutex mutex;
        std::condition_variable changed;
        State state = Waiting;
    };
    using Pending = std::shared_ptr<PendingReport>;

    bool execute(const char* sql);
    // One report's INSERT on the writing connection (its lock held).
    bool insertReport(const ReportRow& row);
    // The writer's turn: its own report and all that wait, in one
    // transaction, and the same again for those that came in meanwhile, a
    // few times; then the turn passes to the first report still waiting,
    // or ends.
    bool writeTurn(const Pending& mine);
    void writeBatch(const std::vector<Pending>& batch);
    // The reading connection of the calling thread (threads beyond the
    // number of connections share them); the writing one when there are
    // none (before the schema is open).
    Connection& reader();

    std::filesystem::path file_;
    const std::size_t readConnections_;
    Connection writer_;
    std::vector<std::unique_ptr<Connection>> readers_;
    std::mutex queueMutex_;
    std::vector<Pending> queue_;
    // Whether a thread has the writer's turn.
    bool writing_ = false;
};

} // namespace velsker::service

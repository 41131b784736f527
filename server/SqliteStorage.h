#pragma once
// The storage in one SQLite file: write-ahead logging, a busy time-out, one
// connection shared under a lock, and only prepared statements with bound
// parameters.

#include "Storage.h"

#include <filesystem>
#include <mutex>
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

    bool ready() const { return db_ != nullptr; }

    bool openSchema() override;
    CreateResult createMember(const std::string& login, const std::string& passwordHash) override;
    std::optional<Member> findMember(const std::string& login) override;
    bool storeReport(const ReportRow& row) override;
    std::vector<HighScore> highScores(const std::string& gameId, int limit) override;
    std::vector<ReportRow> memberReports(const std::string& login, const std::string& gameId, int limit) override;
    bool addOutboxMessage(const OutboxMessage& message) override;
    std::vector<OutboxMessage> outbox(int limit) override;

private:
    bool execute(const char* sql);

    // The statement for that SQL, prepared once and kept for the run (the
    // mutex must be held).
    sqlite3_stmt* prepared(const std::string& sql);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

} // namespace velsker::service

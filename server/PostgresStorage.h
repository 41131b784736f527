#pragma once
// The storage in a PostgreSQL database, for one service or several sharing
// it: a small pool of libpq connections, the schema made under an advisory
// lock so that two instances starting together do not race, the member's
// login unique in the table, and every statement with bound parameters.
//
// The texts that come from the network (logins, the report's fields, the
// outbox's addresses) are kept as bytea, byte for byte as they arrived: a
// UTF-8 database would refuse some of them as text.

#include "PostgresPool.h"
#include "Storage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velsker::service {

class PostgresStorage : public Storage {
public:
    // As many as the service has worker threads by default: no worker
    // waits for another's connection.
    static constexpr std::size_t DefaultConnections = 16;
    // Taken for the whole of a schema's making (the storage's, the limit
    // store's), so that instances starting at once make it one after the
    // other.
    static constexpr std::int64_t SchemaLockKey = 0x56656c736b657231; // "Velsker1"

    // Connects only when first needed: openSchema() tells whether the
    // database can be reached.
    explicit PostgresStorage(std::string connectionString, std::size_t connections = DefaultConnections);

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

    // libpq's message from the last connection that could not be made.
    std::string lastError() const { return pool_.lastError(); }
    // The connections, which the limit store shares.
    PostgresPool& pool() { return pool_; }

private:
    PostgresPool pool_;
};

} // namespace velsker::service

/*
 * Keeps members, score reports and outbox messages in PostgreSQL tables. A call borrows one
 * connection from the pool, binds its arguments, runs its SQL and copies the rows into plain
 * structs before the lease ends. Borrowing waits while all connections are lent, so a method that
 * called another one here while holding its lease could end up waiting for itself. The tables the
 * other calls use are made by openSchema(). Column lists, parameter numbers and result positions
 * are matched by hand and have to change together.
 */
#include "PostgresStorage.h"

#include "PostgresTransaction.h"
#include "online/ScoreProtocol.h"
#include "platform/TerminalText.h"

#include <array>
#include <cstdio>
#include <limits>

namespace velsker::service {

namespace {

// openSchema() runs these in order, so an index has to come after its table. IF NOT EXISTS looks
// at the name alone: a column edited here reaches new databases, not a table that is already
// there. The size has to equal the number of statements, since a missing one would leave a null
// pointer at the end of the array.
constexpr std::array<const char*, 6> Schema{
    R"sql(CREATE TABLE IF NOT EXISTS members (
        id BIGSERIAL PRIMARY KEY,
        login BYTEA NOT NULL UNIQUE,
        password_hash TEXT NOT NULL,
        created_at TEXT NOT NULL
    ))sql",
    R"sql(CREATE TABLE IF NOT EXISTS reports (
        id BIGSERIAL PRIMARY KEY,
        login BYTEA NOT NULL,
        game_id BYTEA NOT NULL,
        score BYTEA NOT NULL,
        best_game_time BYTEA NOT NULL,
        total_play_time BYTEA NOT NULL,
        cpu_speed BYTEA NOT NULL,
        system BYTEA NOT NULL,
        checksum BYTEA NOT NULL,
        file_size BYTEA NOT NULL,
        login_check BYTEA NOT NULL,
        file_check BYTEA NOT NULL,
        machine_id BYTEA NOT NULL,
        spare_number BYTEA NOT NULL,
        best_score_value BYTEA NOT NULL,
        best_score_check BYTEA NOT NULL,
        spare_text1 BYTEA NOT NULL,
        spare_text2 BYTEA NOT NULL,
        spare_text3 BYTEA NOT NULL,
        score_value BIGINT NOT NULL,
        marked BOOLEAN NOT NULL,
        verified BOOLEAN NOT NULL,
        result_code INTEGER NOT NULL,
        received_at TEXT NOT NULL
    ))sql",
    "CREATE INDEX IF NOT EXISTS reports_by_game ON reports (game_id, verified, marked, result_code)",
    "CREATE INDEX IF NOT EXISTS reports_by_login ON reports (login, game_id, received_at)",
    R"sql(CREATE TABLE IF NOT EXISTS outbox (
        id BIGSERIAL PRIMARY KEY,
        kind TEXT NOT NULL,
        sender BYTEA NOT NULL,
        recipient BYTEA NOT NULL,
        machine_id BYTEA NOT NULL,
        game_id BYTEA NOT NULL,
        created_at TEXT NOT NULL
    ))sql",
    // Logins are bytes: the escape encoding gives them as ASCII text, in
    // which lower() folds A-Z alone.
    R"sql(CREATE INDEX IF NOT EXISTS members_by_folded_login
        ON members (lower(encode(login, 'escape') COLLATE "C")))sql",
};

// One order serves both the INSERT in storeReport() and the SELECT in memberReports(): 18 bytea
// columns at positions 0 to 17, then score_value at 18, marked at 19, verified at 20, result_code
// at 21 and received_at at 22. A column added or moved here has to be added or moved in both
// methods.
constexpr const char* ReportColumns =
    "login, game_id, score, best_game_time, total_play_time, cpu_speed, system, checksum, file_size, "
    "login_check, file_check, machine_id, spare_number, best_score_value, best_score_check, "
    "spare_text1, spare_text2, spare_text3, score_value, marked, verified, result_code, received_at";

// This is SQL text, pasted into a statement and not bound, so the time comes from the database's
// clock and not from the instance's. T and Z are quoted so that to_char copies them as they are.
constexpr const char* UtcNow = "to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')";

// A negative limit means no limit, as in SQLite.
PostgresParam limitParam(int limit)
{
    // PostgreSQL refuses a negative LIMIT, so -1 becomes 9223372036854775807, more rows than a
    // table will hold, while 20 stays 20 and 0 asks for no rows.
    return PostgresParam::number(limit < 0 ? std::numeric_limits<std::int64_t>::max() : limit);
}

} // namespace

PostgresStorage::PostgresStorage(std::string connectionString, std::size_t connections)
    : pool_(std::move(connectionString), connections)
{
}

// Makes the whole schema in one transaction, so a failure halfway leaves none of the new tables
// behind. Calling it again on a finished database changes nothing.
bool PostgresStorage::openSchema()
{
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection) {
        // The one place an operator learns why the database is out of reach.
        std::fprintf(stderr, "PostgreSQL: %s\n", PostgresConnection::oneLine(pool_.lastError()).c_str());
        return false;
    }
    // Declared after the lease and so destroyed before it: on a failed path the ROLLBACK is sent
    // while the connection is still held, and the next borrower does not inherit an open
    // transaction.
    PostgresTransaction transaction(*connection);
    // The lock lasts until the transaction ends, so nothing has to release it. A second instance
    // waits here and then finds everything made. IF NOT EXISTS alone is not enough, because two
    // sessions creating the same table at the same moment can still collide.
    bool made = transaction.open() &&
        connection->execute("SELECT pg_advisory_xact_lock($1)", {PostgresParam::number(SchemaLockKey)});
    // Stops at the first failure: once a statement has failed, PostgreSQL refuses the rest of the
    // transaction.
    for (std::size_t i = 0; made && i < Schema.size(); ++i)
        made = connection->execute(Schema[i]);
    if (made && transaction.commit())
        return true;
    // Printed before the function returns, and so before the transaction's destructor can send a
    // ROLLBACK over the same connection.
    std::fprintf(stderr, "PostgreSQL: %s\n", PostgresConnection::oneLine(connection->lastError()).c_str());
    return false;
}

Storage::CreateResult PostgresStorage::createMember(const std::string& login, const std::string& passwordHash)
{
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection)
        return CreateResult::Failed;
    // The insert itself decides whether the login is free, so two sign-ups for one login at the
    // same moment cannot both succeed, as they might if a SELECT looked first. A new member gives
    // back its id as one row; a taken login gives no row and no error, which is how Created and
    // Exists are told apart below.
    const std::string sql = std::string("INSERT INTO members (login, password_hash, created_at) VALUES ($1, $2, ") +
        UtcNow + ") ON CONFLICT (login) DO NOTHING RETURNING id";
    const PostgresResult result =
        connection->run(sql.c_str(), {PostgresParam::raw(login), PostgresParam::text(passwordHash)});
    if (!PostgresConnection::succeeded(result))
        return CreateResult::Failed;
    return PQntuples(result.get()) == 1 ? CreateResult::Created : CreateResult::Exists;
}

StorageResult<Member> PostgresStorage::findMember(const std::string& login)
{
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection)
        return StorageResult<Member>::failure();
    const PostgresResult result = connection->run(
        "SELECT id, login, password_hash, created_at FROM members WHERE login = $1", {PostgresParam::raw(login)});
    if (!PostgresConnection::succeeded(result))
        return StorageResult<Member>::failure();
    // The login is unique, so there are 0 rows or 1. No row means absent while a failed statement
    // means failure, which lets the caller tell an unknown login from a database that did not
    // answer. The match is on exact bytes, so case counts.
    if (PQntuples(result.get()) != 1)
        return StorageResult<Member>::absent();
    const PGresult* rows = result.get();
    return StorageResult<Member>::found(
        Member{PostgresConnection::number(rows, 0, 0), PostgresConnection::bytes(rows, 0, 1),
            PostgresConnection::text(rows, 0, 2), PostgresConnection::text(rows, 0, 3)});
}

bool PostgresStorage::storeReport(const ReportRow& row)
{
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection)
        return false;
    std::vector<PostgresParam> params;
    params.reserve(23);
    // Has to follow the order of ReportColumns: these fields fill $1 to $18 and the five pushed
    // after them $19 to $23. Two swapped fields would raise no error, since all 18 columns have
    // the same type.
    for (const std::string* field :
        {&row.login, &row.gameId, &row.score, &row.bestGameTime, &row.totalPlayTime, &row.cpuSpeed, &row.system,
            &row.checksum, &row.fileSize, &row.loginCheck, &row.fileCheck, &row.machineId, &row.spareNumber,
            &row.bestScoreValue, &row.bestScoreCheck, &row.spareText1, &row.spareText2, &row.spareText3}) {
        params.push_back(PostgresParam::raw(*field));
    }
    params.push_back(PostgresParam::number(row.scoreValue));
    params.push_back(PostgresParam::flag(row.marked));
    params.push_back(PostgresParam::flag(row.verified));
    params.push_back(PostgresParam::number(row.resultCode));
    params.push_back(PostgresParam::text(row.receivedAt));
    // One statement outside BEGIN is one transaction: the whole row or none.
    const std::string sql = std::string("INSERT INTO reports (") + ReportColumns +
        ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, "
        "$19, $20, $21, $22, $23)";
    return connection->execute(sql.c_str(), params);
}

StorageResult<std::vector<HighScore>> PostgresStorage::highScores(const std::string& gameId, int limit)
{
    std::vector<HighScore> scores;
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection)
        return StorageResult<std::vector<HighScore>>::failure();
    // The inner query sorts each login's reports best first and DISTINCT ON keeps the first: of
    // 300, 500 received at 10:00 and 500 received at 09:00, it keeps the 500 of 09:00. DISTINCT ON
    // needs its sort to begin with the login, so ranking the members takes the outer sort, and the
    // limit there counts members, not reports. The join drops reports whose login has no member
    // row.
    const PostgresResult result = connection->run(R"sql(
        SELECT login, score_value, received_at FROM (
            SELECT DISTINCT ON (r.login) r.login, r.score_value, r.received_at
            FROM reports r JOIN members m ON m.login = r.login
            WHERE r.game_id = $1 AND r.verified AND NOT r.marked AND r.result_code IN (0, 1)
            ORDER BY r.login, r.score_value DESC, r.received_at ASC, r.id ASC
        ) best
        ORDER BY score_value DESC, received_at ASC, login ASC
        LIMIT $2)sql",
        {PostgresParam::raw(gameId), limitParam(limit)});
    if (!PostgresConnection::succeeded(result))
        return StorageResult<std::vector<HighScore>>::failure();
    // Points into result, so it can be used only while result is in scope.
    const PGresult* rows = result.get();
    for (int i = 0; i < PQntuples(rows); ++i) {
        scores.push_back(HighScore{PostgresConnection::bytes(rows, i, 0), PostgresConnection::number(rows, i, 1),
            PostgresConnection::text(rows, i, 2)});
    }
    return StorageResult<std::vector<HighScore>>::found(std::move(scores));
}

StorageResult<std::vector<ReportRow>> PostgresStorage::memberReports(
    const std::string& login, const std::string& gameId, int limit)
{
    std::vector<ReportRow> reports;
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection)
        return StorageResult<std::vector<ReportRow>>::failure();
    // Newest first, with the id settling the order of reports received at the same time, so the
    // limit cuts at a definite place. Reports with a wrong password are left out here and counted
    // by wrongPasswordReports().
    const std::string sql = std::string("SELECT ") + ReportColumns +
        " FROM reports WHERE login = $1 AND game_id = $2 AND result_code <> $3"
        " ORDER BY received_at DESC, id DESC LIMIT $4";
    const PostgresResult result = connection->run(sql.c_str(),
        {PostgresParam::raw(login), PostgresParam::raw(gameId), PostgresParam::number(ScoreProtocol::WrongPassword),
            limitParam(limit)});
    if (!PostgresConnection::succeeded(result))
        return StorageResult<std::vector<ReportRow>>::failure();
    const PGresult* rows = result.get();
    for (int i = 0; i < PQntuples(rows); ++i) {
        ReportRow row;
        int column = 0;
        // Reads the fields in the order storeReport() writes them; column leaves this loop at 18
        // and reaches 22 at receivedAt. The password has no column, so the row's is never filled.
        for (std::string* field :
            {&row.login, &row.gameId, &row.score, &row.bestGameTime, &row.totalPlayTime, &row.cpuSpeed, &row.system,
                &row.checksum, &row.fileSize, &row.loginCheck, &row.fileCheck, &row.machineId, &row.spareNumber,
                &row.bestScoreValue, &row.bestScoreCheck, &row.spareText1, &row.spareText2, &row.spareText3}) {
            *field = PostgresConnection::bytes(rows, i, column++);
        }
        row.scoreValue = PostgresConnection::number(rows, i, column++);
        row.marked = PostgresConnection::flag(rows, i, column++);
        row.verified = PostgresConnection::flag(rows, i, column++);
        // The column is a 32-bit INTEGER, so the cast loses nothing.
        row.resultCode = static_cast<std::int32_t>(PostgresConnection::number(rows, i, column++));
        row.receivedAt = PostgresConnection::text(rows, i, column);
        reports.push_back(std::move(row));
    }
    return StorageResult<std::vector<ReportRow>>::found(std::move(reports));
}

bool PostgresStorage::addOutboxMessage(const OutboxMessage& message)
{
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection)
        return false;
    return connection->execute("INSERT INTO outbox (kind, sender, recipient, machine_id, game_id, created_at) "
                               "VALUES ($1, $2, $3, $4, $5, $6)",
        {PostgresParam::text(message.kind), PostgresParam::raw(message.from), PostgresParam::raw(message.to),
            PostgresParam::raw(message.machineId), PostgresParam::raw(message.gameId),
            PostgresParam::text(message.createdAt)});
}

StorageResult<std::vector<OutboxMessage>> PostgresStorage::outbox(int limit)
{
    std::vector<OutboxMessage> messages;
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection)
        return StorageResult<std::vector<OutboxMessage>>::failure();
    // Lowest id first. Reading removes nothing, so a second call starts from the same message
    // again.
    const PostgresResult result = connection->run(
        "SELECT kind, sender, recipient, machine_id, game_id, created_at FROM outbox ORDER BY id ASC LIMIT $1",
        {limitParam(limit)});
    if (!PostgresConnection::succeeded(result))
        return StorageResult<std::vector<OutboxMessage>>::failure();
    const PGresult* rows = result.get();
    for (int i = 0; i < PQntuples(rows); ++i) {
        messages.push_back(OutboxMessage{PostgresConnection::text(rows, i, 0), PostgresConnection::bytes(rows, i, 1),
            PostgresConnection::bytes(rows, i, 2), PostgresConnection::bytes(rows, i, 3),
            PostgresConnection::bytes(rows, i, 4), PostgresConnection::text(rows, i, 5)});
    }
    return StorageResult<std::vector<OutboxMessage>>::found(std::move(messages));
}

std::vector<Member> PostgresStorage::membersIgnoringCase(const std::string& login, int limit)
{
    std::vector<Member> members;
    PostgresPool::Lease connection = pool_.borrow();
    // An empty list stands for a failure as well as for no match.
    if (!connection)
        return members;
    // The folded expression has to stay the same as in members_by_folded_login, or PostgreSQL
    // cannot use that index. Ann@x finds ann@x, but É and é in UTF-8 stay apart: they escape to
    // \303\211 and \303\251, which lower() leaves alone. Several members can match, since logins
    // are unique by exact bytes only.
    const PostgresResult result = connection->run(
        "SELECT id, login, password_hash, created_at FROM members "
        "WHERE lower(encode(login, 'escape') COLLATE \"C\") = lower(encode($1::bytea, 'escape') COLLATE \"C\") "
        "ORDER BY id LIMIT $2",
        {PostgresParam::raw(login), limitParam(limit)});
    if (!PostgresConnection::succeeded(result))
        return members;
    const PGresult* rows = result.get();
    for (int i = 0; i < PQntuples(rows); ++i) {
        members.push_back(Member{PostgresConnection::number(rows, i, 0), PostgresConnection::bytes(rows, i, 1),
            PostgresConnection::text(rows, i, 2), PostgresConnection::text(rows, i, 3)});
    }
    return members;
}

StorageResult<std::int64_t> PostgresStorage::wrongPasswordReports(const std::string& login, const std::string& gameId)
{
    PostgresPool::Lease connection = pool_.borrow();
    if (!connection)
        return StorageResult<std::int64_t>::failure();
    const PostgresResult result = connection->run(
        "SELECT count(*) FROM reports WHERE login = $1 AND game_id = $2 AND result_code = $3",
        {PostgresParam::raw(login), PostgresParam::raw(gameId), PostgresParam::number(ScoreProtocol::WrongPassword)});
    // count(*) gives one row even when no report matches, so none is found as 0 and not taken for
    // a failure.
    if (!PostgresConnection::succeeded(result) || PQntuples(result.get()) != 1)
        return StorageResult<std::int64_t>::failure();
    return StorageResult<std::int64_t>::found(PostgresConnection::number(result.get(), 0, 0));
}

std::int64_t PostgresStorage::outboxSize()
{
    PostgresPool::Lease connection = pool_.borrow();
    // 0 is a true answer for an empty outbox, so a failure needs a value that no count can have.
    if (!connection)
        return -1;
    const PostgresResult result = connection->run("SELECT count(*) FROM outbox", {});
    if (!PostgresConnection::succeeded(result) || PQntuples(result.get()) != 1)
        return -1;
    return PostgresConnection::number(result.get(), 0, 0);
}

} // namespace velsker::service

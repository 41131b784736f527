/*
 * Members, score reports and outbox messages are kept in one SQLite file, written through a single
 * connection and read through a set of read-only ones. openSchema comes before other use: it makes
 * the tables and then opens the readers, and until there are readers the writing connection reads
 * too. Each connection has its own mutex, held for as long as one of its statements is in use, and
 * keeps its prepared statements by their SQL text. Reports that arrive together are gathered in a
 * queue, and one of the waiting threads writes them all in one commit.
 */
#include "SqliteStorage.h"

#include "online/ScoreProtocol.h"

#include <sqlite3.h>

#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace velsker::service {

namespace {

// How long a statement waits for a lock held by another connection to the file before it fails as
// busy.
constexpr int BusyTimeoutMilliseconds = 5000;
// Batches that one thread writes in a row before it passes the turn on.
constexpr int TurnsPerWriter = 8;

// Run at every opening, so each statement leaves what exists alone; a column added here does not
// reach a table already made. Logins are unique by exact spelling, so "Ann" and "ann" can both be
// members. No foreign key ties a report to a member, which is why highScores joins the two tables.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS members (
    id INTEGER PRIMARY KEY,
    login TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS reports (
    id INTEGER PRIMARY KEY,
    login TEXT NOT NULL,
    game_id TEXT NOT NULL,
    score TEXT NOT NULL,
    best_game_time TEXT NOT NULL,
    total_play_time TEXT NOT NULL,
    cpu_speed TEXT NOT NULL,
    system TEXT NOT NULL,
    checksum TEXT NOT NULL,
    file_size TEXT NOT NULL,
    login_check TEXT NOT NULL,
    file_check TEXT NOT NULL,
    machine_id TEXT NOT NULL,
    spare_number TEXT NOT NULL,
    best_score_value TEXT NOT NULL,
    best_score_check TEXT NOT NULL,
    spare_text1 TEXT NOT NULL,
    spare_text2 TEXT NOT NULL,
    spare_text3 TEXT NOT NULL,
    score_value INTEGER NOT NULL,
    marked INTEGER NOT NULL,
    verified INTEGER NOT NULL,
    result_code INTEGER NOT NULL,
    received_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS reports_by_game ON reports (game_id, verified, marked, result_code);
CREATE INDEX IF NOT EXISTS reports_by_login ON reports (login, game_id, received_at);
CREATE INDEX IF NOT EXISTS members_by_folded_login ON members (lower(login));
CREATE TABLE IF NOT EXISTS outbox (
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL,
    sender TEXT NOT NULL,
    recipient TEXT NOT NULL,
    machine_id TEXT NOT NULL,
    game_id TEXT NOT NULL,
    created_at TEXT NOT NULL
);
)sql";

// One use of a kept prepared statement: bound, stepped, and reset for the
// next use on every way out.
class Statement {
public:
    // Takes a null statement too, as prepared() gives after an error: binding then does nothing
    // and step() returns SQLITE_ERROR, so callers check only the step. The connection owns the
    // statement, not this object.
    explicit Statement(sqlite3_stmt* stmt)
        : stmt_(stmt)
    {
    }
    // The reset also ends the read the statement had open; left open, it would hold the connection
    // to an old view of the data and keep the WAL from being fully reused. It must happen under
    // the connection's lock, so a Statement is declared after the lock_guard and destroyed before
    // it.
    ~Statement()
    {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // One failed binding is remembered, so the statement is not run with a parameter missing.
    bool ok() const { return stmt_ != nullptr && ok_; }

    // Binds the next parameter in the order of the calls. SQLite counts parameters from 1, so the
    // index goes up before its use: the first call binds 1, the second 2. SQLITE_TRANSIENT makes
    // SQLite copy the bytes, so the value need not outlive the call.
    Statement& text(const std::string& value)
    {
        if (stmt_ &&
            sqlite3_bind_text(stmt_, ++index_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
                SQLITE_OK) {
            ok_ = false;
        }
        return *this;
    }
    Statement& integer(std::int64_t value)
    {
        if (stmt_ && sqlite3_bind_int64(stmt_, ++index_, value) != SQLITE_OK) {
            ok_ = false;
        }
        return *this;
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return ok() ? sqlite3_step(stmt_) : SQLITE_ERROR; }

    // Columns count from 0, unlike parameters. The text is fetched before its length, since the
    // fetch may convert the value and the length is that of the converted text. NULL becomes an
    // empty string.
    std::string column(int i) const
    {
        const unsigned char* value = sqlite3_column_text(stmt_, i);
        return value ? std::string(reinterpret_cast<const char*>(value),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)))
                     : std::string();
    }
    std::int64_t columnInteger(int i) const { return sqlite3_column_int64(stmt_, i); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int index_ = 0;
    bool ok_ = true;
};

// The order is shared: insertReport binds its 23 values and memberReports reads them back by
// position, so a column added or moved here has to change in both, along with the count of
// question marks.
constexpr const char* ReportColumns =
    "login, game_id, score, best_game_time, total_play_time, cpu_speed, system, checksum, file_size, "
    "login_check, file_check, machine_id, spare_number, best_score_value, best_score_check, "
    "spare_text1, spare_text2, spare_text3, score_value, marked, verified, result_code, received_at";

// A list read to its end, or a failure when the reading stopped early.
template <typename T> StorageResult<std::vector<T>> listed(int rc, std::vector<T> rows)
{
    // The reading loops stop at the first result that is not a row. Only SQLITE_DONE means the
    // list is whole; after an error the rows read so far are dropped, so a part is not taken for
    // the full list.
    return rc == SQLITE_DONE ? StorageResult<std::vector<T>>::found(std::move(rows))
                             : StorageResult<std::vector<T>>::failure();
}

} // namespace

namespace {

// A connection to the file; null when it cannot be opened. Each is guarded
// by a lock of ours, so SQLite's own per-call lock is not wanted.
sqlite3* openConnection(const std::filesystem::path& file, int flags)
{
    // SQLite's count of its memory use takes a lock of the whole process
    // on every allocation, which the threads would queue on. Set before
    // the first connection opens; it fails harmlessly if something in the
    // process has started SQLite already.
    [[maybe_unused]] static const int uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3* db = nullptr;
    const std::string name = file.string();
    if (sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle that has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMilliseconds);
    // Without the extended codes a repeated login would come back as plain SQLITE_CONSTRAINT, and
    // createMember could not tell it from other failures.
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// A missing database file is made empty (which SQLite takes for a new
// database) and readable by its owner alone; SQLite gives its journal
// files the same mode. Names SQLite reads as no file are left alone.
void createPrivately(const std::filesystem::path& file)
{
    const std::string name = file.string();
    if (name.empty() || name.front() == ':' || name.rfind("file:", 0) == 0) {
        return;
    }
    // O_EXCL makes this fail when the file exists, so its contents and mode stay as they are.
    // Other failures are passed over here as well, and show when SQLite opens the file.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

// The calling thread's number among the threads that have read, for its
// reading connection.
std::size_t threadNumber()
{
    // The counter is shared by all threads, and each takes its number once, at its first read, and
    // keeps it. Relaxed order is enough because only the uniqueness of the numbers matters.
    static std::atomic<std::size_t> threads{0};
    thread_local const std::size_t number = threads.fetch_add(1, std::memory_order_relaxed);
    return number;
}

} // namespace

// The file is created before SQLite opens it, since SQLite would otherwise create it with its own
// wider mode. A failed opening leaves writer_.db null, which openSchema reports as false.
SqliteStorage::SqliteStorage(const std::filesystem::path& file, std::size_t readConnections)
    : file_(file)
    , readConnections_(readConnections)
{
    createPrivately(file);
    writer_.db = openConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

SqliteStorage::~SqliteStorage() = default;

SqliteStorage::Connection::~Connection()
{
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, stmt] : statements) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
}

// The caller holds the connection's mutex, which guards both the map and the SQLite handle. The
// whole SQL text is the key, so values belong in bindings: text that changed with each call would
// add a statement every time. A text that fails to prepare is not kept and is tried again at the
// next call. As one text gives one shared statement, it can serve only one Statement at a time.
sqlite3_stmt* SqliteStorage::Connection::prepared(const std::string& sql)
{
    if (!db) {
        return nullptr;
    }
    if (const auto known = statements.find(sql); known != statements.end()) {
        return known->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements.emplace(sql, stmt);
    return stmt;
}

// Threads are spread by their number: with 4 readers, thread 5 gets reader 1, the same as thread
// 1. Readers can thus be shared, and callers still lock the one they get. The list itself is read
// without a lock, so openSchema has to finish before other threads read.
SqliteStorage::Connection& SqliteStorage::reader()
{
    if (readers_.empty()) {
        return writer_;
    }
    return *readers_[threadNumber() % readers_.size()];
}

// For statements whose rows do not matter; the caller holds the writer's mutex.
bool SqliteStorage::execute(const char* sql)
{
    return writer_.db && sqlite3_exec(writer_.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteStorage::openSchema()
{
    const std::lock_guard lock(writer_.mutex);
    if (!writer_.db) {
        return false;
    }
    // WAL lets the pages read while a report is written.
    {
        // The inner block resets this statement before the next ones run, as one step leaves it in
        // progress.
        Statement wal(writer_.prepared("PRAGMA journal_mode=WAL"));
        // SQLite answers with the mode now in force rather than an error when it cannot switch. An
        // in-memory database answers "memory", for example, and the opening fails here.
        if (wal.step() != SQLITE_ROW || wal.column(0) != "wal") {
            return false;
        }
    }
    // Each step runs only if the one before it succeeded. The tables and indexes come in one
    // transaction, so a failure part way is rolled back and leaves none of them half made; the
    // comma then turns the result into false. With WAL, synchronous=NORMAL does not sync at each
    // commit: a power cut may lose the latest commits but does not damage the file.
    const bool open = execute("PRAGMA synchronous=NORMAL") && execute("BEGIN IMMEDIATE") &&
        (execute(Schema) ? execute("COMMIT") : (execute("ROLLBACK"), false));
    // The reading connections, once the tables exist; without them the
    // writing connection reads too.
    if (open && readers_.empty()) {
        // All or none: if one connection fails to open, those already made are closed and every
        // read goes to the writer.
        std::vector<std::unique_ptr<Connection>> readers;
        for (std::size_t i = 0; i < readConnections_; ++i) {
            auto connection = std::make_unique<Connection>();
            connection->db = openConnection(file_, SQLITE_OPEN_READONLY);
            if (!connection->db) {
                readers.clear();
                break;
            }
            readers.push_back(std::move(connection));
        }
        readers_ = std::move(readers);
    }
    return open;
}

Storage::CreateResult SqliteStorage::createMember(const std::string& login, const std::string& passwordHash)
{
    // Batches of reports use this same connection. Without the lock the insert could land inside a
    // batch's open transaction and vanish with its rollback.
    const std::lock_guard lock(writer_.mutex);
    if (!writer_.db) {
        return CreateResult::Failed;
    }
    Statement insert(writer_.prepared("INSERT INTO members (login, password_hash, created_at) "
                                      "VALUES (?, ?, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))"));
    insert.text(login).text(passwordHash);
    const int rc = insert.step();
    if (rc == SQLITE_DONE) {
        return CreateResult::Created;
    }
    // The UNIQUE column decides, with no search beforehand, so of two sign-ups for one login at
    // the same moment one gets Created and the other Exists.
    return rc == SQLITE_CONSTRAINT_UNIQUE ? CreateResult::Exists : CreateResult::Failed;
}

// Matches the login's exact spelling. No such member is absent, while a database error is a
// failure, so callers can tell the two apart.
StorageResult<Member> SqliteStorage::findMember(const std::string& login)
{
    Connection& connection = reader();
    const std::lock_guard lock(connection.mutex);
    if (!connection.db) {
        return StorageResult<Member>::failure();
    }
    Statement select(connection.prepared("SELECT id, login, password_hash, created_at FROM members WHERE login = ?"));
    select.text(login);
    const int rc = select.step();
    if (rc == SQLITE_DONE) {
        return StorageResult<Member>::absent();
    }
    if (rc != SQLITE_ROW) {
        return StorageResult<Member>::failure();
    }
    return StorageResult<Member>::found(
        Member{select.columnInteger(0), select.column(1), select.column(2), select.column(3)});
}

// Called by writeBatch with the writer's mutex held. Inside its transaction the row waits for the
// commit; outside one, the insert commits by itself.
bool SqliteStorage::insertReport(const ReportRow& row)
{
    const std::string sql = std::string("INSERT INTO reports (") + ReportColumns +
        ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    bool stored = false;
    {
        Statement insert(writer_.prepared(sql));
        insert.text(row.login).text(row.gameId).text(row.score).text(row.bestGameTime).text(row.totalPlayTime);
        insert.text(row.cpuSpeed).text(row.system).text(row.checksum).text(row.fileSize);
        insert.text(row.loginCheck).text(row.fileCheck).text(row.machineId).text(row.spareNumber);
        insert.text(row.bestScoreValue).text(row.bestScoreCheck);
        insert.text(row.spareText1).text(row.spareText2).text(row.spareText3);
        insert.integer(row.scoreValue).integer(row.marked ? 1 : 0).integer(row.verified ? 1 : 0);
        insert.integer(row.resultCode).text(row.receivedAt);
        stored = insert.step() == SQLITE_DONE;
    }
    return stored;
}

bool SqliteStorage::storeReport(const ReportRow& row)
{
    // The first thread to come writes; those that come while it writes
    // wait for the next turn, which writes all of them in one commit. Each
    // waiting thread is woken once: when its report is written, or when
    // the turn is its own.
    const Pending mine = std::make_shared<PendingReport>(row);
    {
        const std::lock_guard queue(queueMutex_);
        // While writing_ is true some thread has the turn or is being handed it. Testing it and
        // joining the queue happen under one lock, so no report can slip in after the writer has
        // found the queue empty.
        if (writing_) {
            queue_.push_back(mine);
        } else {
            writing_ = true;
            mine->state = PendingReport::Writes;
        }
    }
    // Written means another thread's batch included this report and its outcome is set. Otherwise
    // the turn is now this thread's, and its report is still to be written.
    if (mine->await() == PendingReport::Written) {
        return mine->stored;
    }
    return writeTurn(mine);
}

bool SqliteStorage::writeTurn(const Pending& mine)
{
    // While reports keep coming, the writer goes on with the next batch
    // itself, for a few batches, rather than leave the file idle while
    // another thread wakes up; then it passes the turn on so that its own
    // reply is not held back for long.
    std::vector<Pending> batch{mine};
    for (int turns = 1;; ++turns) {
        Pending next;
        {
            const std::lock_guard queue(queueMutex_);
            // The first batch is this thread's own report and all that are queued; later ones hold
            // only queued reports. The queue is locked just for the taking, so others can join it
            // during the write.
            batch.insert(batch.end(), queue_.begin(), queue_.end());
            queue_.clear();
        }
        writeBatch(batch);
        // Woken only after the batch is settled, since a woken thread reads its outcome and
        // returns at once. This thread's own report has nobody waiting on it.
        for (const Pending& pending : batch) {
            if (pending != mine) {
                pending->set(PendingReport::Written);
            }
        }
        batch.clear();
        {
            const std::lock_guard queue(queueMutex_);
            if (queue_.empty()) {
                // Cleared under the same lock that found the queue empty; otherwise a report could
                // join in between and wait with no writer to take it.
                writing_ = false;
                break;
            }
            // With 8 turns, a thread writes its own batch and at most 7 more.
            if (turns < TurnsPerWriter) {
                continue;
            }
            // The next writer leaves the queue because its own turn starts with its report; left
            // there, it would be written twice. writing_ stays true through the handover, so no
            // newcomer starts a second turn.
            next = queue_.front();
            queue_.erase(queue_.begin());
        }
        next->set(PendingReport::Writes);
        break;
    }
    return mine->stored;
}

void SqliteStorage::writeBatch(const std::vector<Pending>& batch)
{
    // One commit for all of them. A batch that fails is rolled back whole
    // and its rows written one by one, so each row is there whole or not at
    // all, and one bad row fails only itself.
    const std::lock_guard lock(writer_.mutex);
    // With no open database every step here fails, so each report ends as not stored.
    const auto run = [this](const char* sql) { return Statement(writer_.prepared(sql)).step() == SQLITE_DONE; };
    bool together = run("BEGIN IMMEDIATE");
    for (const Pending& pending : batch) {
        together = together && insertReport(*pending->row);
    }
    together = together && run("COMMIT");
    // A failed COMMIT can leave the transaction open, and the single inserts below would then fall
    // into it. If BEGIN itself failed there is nothing to roll back, and the result is ignored.
    if (!together) {
        run("ROLLBACK");
    }
    for (const Pending& pending : batch) {
        // After a good commit nothing is inserted again. If the second of three rows fails, the
        // third is not tried and the first is undone; then each is inserted alone, and the
        // outcomes are true, false, true.
        pending->stored = together || insertReport(*pending->row);
    }
}

StorageResult<std::vector<HighScore>> SqliteStorage::highScores(const std::string& gameId, int limit)
{
    Connection& connection = reader();
    const std::lock_guard lock(connection.mutex);
    std::vector<HighScore> scores;
    if (!connection.db) {
        return StorageResult<std::vector<HighScore>>::failure();
    }
    // Ranks each member's own reports and keeps the first, so the limit counts members, not
    // reports. With scores of 700, 900 at 10:00 and 900 at 11:00, a member is listed once, with
    // the 900 of 10:00. The join leaves out reports whose login is no member's.
    Statement select(connection.prepared(R"sql(
        SELECT login, score_value, received_at FROM (
            SELECT r.login, r.score_value, r.received_at,
                   ROW_NUMBER() OVER (PARTITION BY r.login
                                      ORDER BY r.score_value DESC, r.received_at ASC, r.id ASC) AS place
            FROM reports r JOIN members m ON m.login = r.login
            WHERE r.game_id = ? AND r.verified = 1 AND r.marked = 0 AND r.result_code IN (0, 1)
        ) best
        WHERE place = 1
        ORDER BY score_value DESC, received_at ASC, login ASC
        LIMIT ?)sql"));
    select.text(gameId).integer(limit);
    int rc = SQLITE_ROW;
    while ((rc = select.step()) == SQLITE_ROW) {
        scores.push_back(HighScore{select.column(0), select.columnInteger(1), select.column(2)});
    }
    return listed(rc, std::move(scores));
}

// Newest first, with the later id first among equal times. Reports with the WrongPassword result
// are left out; wrongPasswordReports counts those.
StorageResult<std::vector<ReportRow>> SqliteStorage::memberReports(
    const std::string& login, const std::string& gameId, int limit)
{
    Connection& connection = reader();
    const std::lock_guard lock(connection.mutex);
    std::vector<ReportRow> rows;
    if (!connection.db) {
        return StorageResult<std::vector<ReportRow>>::failure();
    }
    const std::string sql = std::string("SELECT ") + ReportColumns +
        " FROM reports WHERE login = ? AND game_id = ? AND result_code <> ? ORDER BY received_at DESC, id DESC LIMIT ?";
    Statement select(connection.prepared(sql));
    select.text(login).text(gameId).integer(ScoreProtocol::WrongPassword).integer(limit);
    int rc = SQLITE_ROW;
    while ((rc = select.step()) == SQLITE_ROW) {
        ReportRow row;
        int i = 0;
        // The 18 text columns come first, in the order of ReportColumns, and leave i at 18 for the
        // score; the time of receipt is column 22.
        for (std::string* field :
            {&row.login, &row.gameId, &row.score, &row.bestGameTime, &row.totalPlayTime, &row.cpuSpeed, &row.system,
                &row.checksum, &row.fileSize, &row.loginCheck, &row.fileCheck, &row.machineId, &row.spareNumber,
                &row.bestScoreValue, &row.bestScoreCheck, &row.spareText1, &row.spareText2, &row.spareText3}) {
            *field = select.column(i++);
        }
        row.scoreValue = select.columnInteger(i++);
        row.marked = select.columnInteger(i++) != 0;
        row.verified = select.columnInteger(i++) != 0;
        row.resultCode = static_cast<std::int32_t>(select.columnInteger(i++));
        row.receivedAt = select.column(i);
        rows.push_back(std::move(row));
    }
    return listed(rc, std::move(rows));
}

// Takes the writer's mutex for the same reason as createMember, and returns true only once the row
// is committed.
bool SqliteStorage::addOutboxMessage(const OutboxMessage& message)
{
    const std::lock_guard lock(writer_.mutex);
    if (!writer_.db) {
        return false;
    }
    Statement insert(writer_.prepared("INSERT INTO outbox (kind, sender, recipient, machine_id, game_id, created_at) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"));
    insert.text(message.kind).text(message.from).text(message.to).text(message.machineId);
    insert.text(message.gameId).text(message.createdAt);
    return insert.step() == SQLITE_DONE;
}

// Oldest first, by id; an empty outbox is a found, empty list.
StorageResult<std::vector<OutboxMessage>> SqliteStorage::outbox(int limit)
{
    Connection& connection = reader();
    const std::lock_guard lock(connection.mutex);
    std::vector<OutboxMessage> messages;
    if (!connection.db) {
        return StorageResult<std::vector<OutboxMessage>>::failure();
    }
    Statement select(connection.prepared("SELECT kind, sender, recipient, machine_id, game_id, created_at FROM outbox "
                                         "ORDER BY id ASC LIMIT ?"));
    select.integer(limit);
    int rc = SQLITE_ROW;
    while ((rc = select.step()) == SQLITE_ROW) {
        messages.push_back(OutboxMessage{select.column(0), select.column(1), select.column(2), select.column(3),
            select.column(4), select.column(5)});
    }
    return listed(rc, std::move(messages));
}

// "ANN" finds both "Ann" and "ann", in order of id, but É and é stay different. The condition is
// written as lower(login) to match the index on that expression. An error gives an empty or
// shorter list rather than a failure.
std::vector<Member> SqliteStorage::membersIgnoringCase(const std::string& login, int limit)
{
    Connection& connection = reader();
    const std::lock_guard lock(connection.mutex);
    std::vector<Member> members;
    if (!connection.db) {
        return members;
    }
    // SQLite's lower() folds A-Z alone.
    Statement select(connection.prepared("SELECT id, login, password_hash, created_at FROM members "
                                         "WHERE lower(login) = lower(?) ORDER BY id LIMIT ?"));
    select.text(login).integer(limit);
    while (select.step() == SQLITE_ROW) {
        members.push_back(Member{select.columnInteger(0), select.column(1), select.column(2), select.column(3)});
    }
    return members;
}

StorageResult<std::int64_t> SqliteStorage::wrongPasswordReports(const std::string& login, const std::string& gameId)
{
    Connection& connection = reader();
    const std::lock_guard lock(connection.mutex);
    if (!connection.db) {
        return StorageResult<std::int64_t>::failure();
    }
    Statement count(
        connection.prepared("SELECT count(*) FROM reports WHERE login = ? AND game_id = ? AND result_code = ?"));
    count.text(login).text(gameId).integer(ScoreProtocol::WrongPassword);
    // A count yields one row even when nothing matches, so zero is a found value and the lack of a
    // row is an error.
    if (count.step() != SQLITE_ROW) {
        return StorageResult<std::int64_t>::failure();
    }
    return StorageResult<std::int64_t>::found(count.columnInteger(0));
}

// Returns -1 on an error, which keeps it apart from the 0 of an empty outbox.
std::int64_t SqliteStorage::outboxSize()
{
    Connection& connection = reader();
    const std::lock_guard lock(connection.mutex);
    if (!connection.db) {
        return -1;
    }
    Statement count(connection.prepared("SELECT count(*) FROM outbox"));
    return count.step() == SQLITE_ROW ? count.columnInteger(0) : -1;
}

} // namespace velsker::service

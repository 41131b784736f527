#pragma once
// Where the score service keeps its members, the reports they send and the
// mail it would send (the outbox). The pages and the report handler speak
// only to this interface; SqliteStorage and PostgresStorage implement it.
//
// Every call is safe to make from several threads at once. No call throws:
// a failure of the database is a result (Failed or false), never an
// exception, and never looks like an answer about the data: a member that
// could not be read is not "no such member", a list that could not be read
// is not an empty list.

#include "online/ReportForm.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velsker::service {

// One member: the login (an e-mail-like text) and the password as a salted
// slow hash (crypto_pwhash_str); the clear password is never stored.
struct Member {
    std::int64_t id = 0;
    std::string login;
    std::string passwordHash;
    std::string createdAt; // UTC, ISO-8601 ("2024-05-01T12:00:00Z")
};

// One report as it arrived: its fields unscrambled, as the game's form has
// them (the password, f3, is never stored and stays empty here), and what
// the service made of it.
struct ReportRow : ReportForm {
    std::int64_t scoreValue = 0; // the parsed score (0 when it did not parse)
    bool marked = false; // the score carried the mark
    bool verified = false; // both check values were right
    std::int32_t resultCode = 0; // the reply's first number
    std::string receivedAt; // UTC, ISO-8601
};

// One line of the high-score list.
struct HighScore {
    std::string login;
    std::int64_t score = 0;
    std::string receivedAt;
};

// One message the service would send: "sendgame" (a member passes the game
// to a friend) or "getpass" (a forgotten password).
struct OutboxMessage {
    std::string kind;
    std::string from;
    std::string to;
    std::string machineId;
    std::string gameId;
    std::string createdAt; // UTC, ISO-8601
};

// How a read went: the value was found (a list is found even when empty),
// there is no such row (Absent, for a read of one row), or the database
// could not be read (Failed), which tells nothing about the data.
enum class Lookup { Found, Absent, Failed };

template <typename T> struct StorageResult {
    Lookup lookup = Lookup::Failed;
    T value{};

    static StorageResult found(T value) { return {Lookup::Found, std::move(value)}; }
    static StorageResult absent() { return {Lookup::Absent, T{}}; }
    static StorageResult failure() { return {Lookup::Failed, T{}}; }

    bool failed() const { return lookup == Lookup::Failed; }
    // True when found: neither absent nor failed.
    explicit operator bool() const { return lookup == Lookup::Found; }
    const T& operator*() const { return value; }
    const T* operator->() const { return &value; }
};

class Storage {
public:
    enum class CreateResult { Created, Exists, Failed };

    virtual ~Storage() = default;

    // Creates the tables and indexes that are missing; true when the schema
    // is ready afterwards. Called once before any other call.
    virtual bool openSchema() = 0;

    // A new member; Exists when the login is taken (logins compare exactly).
    virtual CreateResult createMember(const std::string& login, const std::string& passwordHash) = 0;
    virtual StorageResult<Member> findMember(const std::string& login) = 0;

    // Stores the row in one transaction: all of it or nothing. The row's
    // login need not be a member's (unknown logins are kept too).
    virtual bool storeReport(const ReportRow& row) = 0;

    // The best verified, unmarked, successful (result 0 or 1) report of each
    // member for the game, highest score first (the earlier one first on a
    // tie), at most limit lines.
    virtual StorageResult<std::vector<HighScore>> highScores(const std::string& gameId, int limit) = 0;

    // The reports stored under the login for the game whose password was
    // right (any result but 3), newest first, at most limit rows: a report
    // with a wrong password is anybody's, whatever login it names.
    virtual StorageResult<std::vector<ReportRow>> memberReports(
        const std::string& login, const std::string& gameId, int limit) = 0;
    // How many reports stored under the login for the game had a wrong
    // password (result 3).
    virtual StorageResult<std::int64_t> wrongPasswordReports(const std::string& login, const std::string& gameId) = 0;

    virtual bool addOutboxMessage(const OutboxMessage& message) = 0;

    // All outbox messages, oldest first (for the tests and the operator).
    virtual StorageResult<std::vector<OutboxMessage>> outbox(int limit) = 0;

    // The members whose login equals this one but for the case of A-Z
    // (other letters compare exactly), at most limit.
    virtual std::vector<Member> membersIgnoringCase(const std::string& login, int limit) = 0;
    // The messages in the outbox; -1 when they could not be counted.
    virtual std::int64_t outboxSize() = 0;
};

} // namespace velsker::service

#pragma once
// One libpq connection of the PostgreSQL storage and the statements run on
// it. Every statement goes with bound parameters, as texts or as raw bytes
// for bytea columns; results come back as texts. A failure is a result (a
// null or failed PGresult), never an exception.

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velsker::service {

struct PostgresResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PostgresResult = std::unique_ptr<PGresult, PostgresResultDeleter>;

// One bound parameter: a text in PostgreSQL's text form (numbers, booleans,
// time stamps), or raw bytes for a bytea column, sent as they are.
struct PostgresParam {
    std::string value;
    bool bytes = false;

    static PostgresParam text(std::string value) { return {std::move(value), false}; }
    static PostgresParam raw(std::string value) { return {std::move(value), true}; }
    static PostgresParam number(std::int64_t value) { return {std::to_string(value), false}; }
    static PostgresParam flag(bool value) { return {value ? "t" : "f", false}; }
};

class PostgresConnection {
public:
    // A connection to the database that the connection string names (a
    // postgresql:// address or key=value pairs); nothing when it cannot be
    // made, with libpq's message in error.
    static std::unique_ptr<PostgresConnection> open(const std::string& connectionString, std::string& error);

    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // False once the server has gone away or the connection broke.
    bool usable() const;

    // Runs one statement with its parameters ($1, $2, ...); the result is
    // null when the statement could not even be sent. A statement with
    // parameters is prepared on this connection the first time and the
    // prepared one used from then on, so the server parses and plans it
    // once. When the connection broke (the server restarted or went away),
    // a statement outside a transaction is sent once more on a connection
    // made anew, with its statements prepared again.
    PostgresResult run(const char* sql, const std::vector<PostgresParam>& params = {});
    // Runs a statement that returns no rows; true when it succeeded.
    bool execute(const char* sql, const std::vector<PostgresParam>& params = {});

    // The last error libpq reported on this connection.
    std::string lastError() const;
    // A libpq message on one line, for the service's log: its lines
    // joined, control characters and bytes that are not UTF-8 escaped.
    static std::string oneLine(const std::string& message);

    // True when the result holds rows or a command's success.
    static bool succeeded(const PostgresResult& result);
    // The field as a text ("" for NULL).
    static std::string text(const PGresult* result, int row, int column);
    // A bytea field's bytes ("" for NULL or a field that does not decode).
    static std::string bytes(const PGresult* result, int row, int column);
    static std::int64_t number(const PGresult* result, int row, int column);
    static bool flag(const PGresult* result, int row, int column);

private:
    explicit PostgresConnection(PGconn* connection)
        : connection_(connection)
    {
    }

    // What every session needs before its first statement.
    static bool setUpSession(PGconn* connection);
    // Connects again after the connection broke; true when it is usable.
    bool reconnect();
    // One try of run().
    PostgresResult send(const char* sql, const std::vector<PostgresParam>& params);

    // The name of the statement prepared for that SQL; nothing when it
    // cannot be prepared (it then runs unprepared).
    const std::string* prepared(const char* sql, int parameters);

    PGconn* connection_;
    std::unordered_map<std::string, std::string> statements_;
};

} // namespace velsker::service

/*
 * Opens a libpq connection, runs SQL on it and turns result fields into C++ values. run() hands a
 * statement to send(), which uses a name from prepared() when there are parameters and the SQL can
 * be prepared, and sends the plain SQL otherwise. The names in statements_ belong to the server's
 * session, so reconnect() drops them with it. A result is to pass succeeded() before its fields
 * are read.
 */
#include "PostgresConnection.h"

#include "platform/TerminalText.h"

#include <charconv>

namespace velsker::service {

std::unique_ptr<PostgresConnection> PostgresConnection::open(const std::string& connectionString, std::string& error)
{
    PGconn* connection = PQconnectdb(connectionString.c_str());
    if (connection == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        // The message is copied before PQfinish(), which frees it with the connection. A failed
        // connect still leaves an object to free.
        error = PQerrorMessage(connection);
        PQfinish(connection);
        return nullptr;
    }
    // "relation already exists, skipping" and the like are not for the
    // service's output.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    if (!setUpSession(connection)) {
        error = PQerrorMessage(connection);
        PQfinish(connection);
        return nullptr;
    }
    return std::unique_ptr<PostgresConnection>(new PostgresConnection(connection));
}

bool PostgresConnection::setUpSession(PGconn* connection)
{
    // The stored time stamps are made and read in UTC, whatever the server's
    // own zone is.
    const PostgresResult zone{PQexec(connection, "SET TIME ZONE 'UTC'")};
    return succeeded(zone);
}

bool PostgresConnection::reconnect()
{
    // PQreset() keeps the PGconn, so connection_ stays valid, but the new session has lost its
    // time zone and needs setUpSession() again.
    PQreset(connection_);
    // The server's session is new: nothing prepared on the old one exists.
    statements_.clear();
    return usable() && setUpSession(connection_);
}

PostgresConnection::~PostgresConnection()
{
    PQfinish(connection_);
}

bool PostgresConnection::usable() const
{
    return PQstatus(connection_) == CONNECTION_OK;
}

// The transaction state is read before sending, because a broken connection no longer reports
// idle.
PostgresResult PostgresConnection::run(const char* sql, const std::vector<PostgresParam>& params)
{
    // A statement on its own (outside BEGIN ... COMMIT) whose connection
    // turns out broken, as every pooled one is once the server restarted,
    // goes once more on a new connection. Inside a transaction the
    // transaction went with the connection, so the failure stands.
    const bool alone = PQtransactionStatus(connection_) == PQTRANS_IDLE;
    PostgresResult result = send(sql, params);
    // The tests run left to right, so reconnect() is reached only by a failed lone statement on a
    // broken connection. An SQL error on a working one is returned as it is.
    if (succeeded(result) || !alone || usable() || !reconnect()) {
        return result;
    }
    return send(sql, params);
}

PostgresResult PostgresConnection::send(const char* sql, const std::vector<PostgresParam>& params)
{
    // These arrays point into params, which must live until the call returns. libpq heeds a length
    // only for the binary format (1), so raw bytes may hold zeros.
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    values.reserve(params.size());
    lengths.reserve(params.size());
    formats.reserve(params.size());
    for (const PostgresParam& param : params) {
        values.push_back(param.value.c_str());
        lengths.push_back(static_cast<int>(param.value.size()));
        formats.push_back(param.bytes ? 1 : 0);
    }
    const int count = static_cast<int>(params.size());
    if (const std::string* name = params.empty() ? nullptr : prepared(sql, count)) {
        return PostgresResult{
            PQexecPrepared(connection_, name->c_str(), count, values.data(), lengths.data(), formats.data(), 0)};
    }
    return PostgresResult{
        PQexecParams(connection_, sql, count, nullptr, values.data(), lengths.data(), formats.data(), 0)};
}

const std::string* PostgresConnection::prepared(const char* sql, int parameters)
{
    if (const auto known = statements_.find(sql); known != statements_.end()) {
        return &known->second;
    }
    // With two statements kept, the next is velsker_3. The map only grows until reconnect() clears
    // it, so no kept name is given twice in a session.
    std::string name = "velsker_" + std::to_string(statements_.size() + 1);
    const PostgresResult made{PQprepare(connection_, name.c_str(), sql, parameters, nullptr)};
    if (!succeeded(made)) {
        return nullptr;
    }
    // A rehash does not move the map's elements, so the pointer holds until the map is cleared.
    return &statements_.emplace(sql, std::move(name)).first->second;
}

bool PostgresConnection::execute(const char* sql, const std::vector<PostgresParam>& params)
{
    return succeeded(run(sql, params));
}

std::string PostgresConnection::lastError() const
{
    return PQerrorMessage(connection_);
}

std::string PostgresConnection::oneLine(const std::string& message)
{
    std::string line;
    for (const char c : message) {
        if (c == '\n' || c == '\r' || c == '\t') {
            // A run of breaks and tabs becomes one space: "a\n\tb\n" gives "a b" once the trailing
            // space is dropped.
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return TerminalText::escape(line);
}

bool PostgresConnection::succeeded(const PostgresResult& result)
{
    if (!result)
        return false;
    // PGRES_TUPLES_OK also covers a query that found no rows, so a caller that needs one checks
    // PQntuples() too.
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string PostgresConnection::text(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return {};
    return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
}

std::string PostgresConnection::bytes(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return {};
    std::size_t length = 0;
    unsigned char* decoded =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column)), &length);
    if (decoded == nullptr)
        return {};
    // The copy takes the length, as the bytes may contain zeros, and comes before the buffer is
    // freed.
    std::string value(reinterpret_cast<const char*>(decoded), length);
    PQfreemem(decoded);
    return value;
}

std::int64_t PostgresConnection::number(const PGresult* result, int row, int column)
{
    const char* value = PQgetvalue(result, row, column);
    const char* end = value + PQgetlength(result, row, column);
    // The 0 stays for a NULL, a text that is no number or one beyond 64 bits.
    std::int64_t number = 0;
    std::from_chars(value, end, number);
    return number;
}

bool PostgresConnection::flag(const PGresult* result, int row, int column)
{
    return PQgetlength(result, row, column) > 0 && PQgetvalue(result, row, column)[0] == 't';
}

} // namespace velsker::service

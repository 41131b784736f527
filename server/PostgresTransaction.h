/*
 * Ties a transaction to a scope: the constructor begins it, and the caller checks open() before
 * running its statements on the same connection, which has to outlive this object.
 */
#pragma once
// BEGIN on a PostgreSQL connection, rolled back unless it reaches its
// commit.

#include "PostgresConnection.h"

namespace velsker::service {

class PostgresTransaction {
public:
    explicit PostgresTransaction(PostgresConnection& connection)
        : connection_(connection)
    {
        open_ = connection_.execute("BEGIN");
    }
    ~PostgresTransaction()
    {
        if (open_)
            connection_.execute("ROLLBACK");
    }
    PostgresTransaction(const PostgresTransaction&) = delete;
    PostgresTransaction& operator=(const PostgresTransaction&) = delete;

    bool open() const { return open_; }
    bool commit()
    {
        // Cleared first, so the destructor sends no ROLLBACK after a COMMIT, even a failed one.
        open_ = false;
        return connection_.execute("COMMIT");
    }

private:
    PostgresConnection& connection_;
    bool open_ = false;
};

} // namespace velsker::service

#pragma once
// A few connections to one PostgreSQL database shared by the service's
// threads: a thread borrows one for a call and gives it back, waiting while
// all of them are lent. Connections are made when first needed, and one
// that broke is dropped when it comes back, so the next borrower gets a new
// one.

#include "PostgresConnection.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velsker::service {

class PostgresPool {
public:
    // A borrowed connection, given back when the lease ends; empty when no
    // connection could be made.
    class Lease {
    public:
        Lease(PostgresPool& pool, std::unique_ptr<PostgresConnection> connection)
            : pool_(&pool)
            , connection_(std::move(connection))
        {
        }
        ~Lease() { pool_->giveBack(std::move(connection_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        explicit operator bool() const { return connection_ != nullptr; }
        PostgresConnection& operator*() const { return *connection_; }
        PostgresConnection* operator->() const { return connection_.get(); }

    private:
        PostgresPool* pool_;
        std::unique_ptr<PostgresConnection> connection_;
    };

    PostgresPool(std::string connectionString, std::size_t size);

    Lease borrow();

    // libpq's message from the last connection that could not be made.
    std::string lastError() const;

private:
    void giveBack(std::unique_ptr<PostgresConnection> connection);

    const std::string connectionString_;
    const std::size_t size_;
    mutable std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    std::size_t lent_ = 0;
    std::string lastError_;
};

} // namespace velsker::service

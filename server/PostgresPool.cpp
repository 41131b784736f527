/*
 * Lends connections under one mutex, keeping lent_ plus the idle ones at or below size_; a lease
 * holds its slot until it ends, even when connecting failed and it is empty.
 */
#include "PostgresPool.h"

namespace velsker::service {

// A size of 0 becomes 1, or borrow() would wait forever.
PostgresPool::PostgresPool(std::string connectionString, std::size_t size)
    : connectionString_(std::move(connectionString))
    , size_(size == 0 ? 1 : size)
{
}

PostgresPool::Lease PostgresPool::borrow()
{
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || lent_ + idle_.size() < size_; });
    // Counted before the unlock below, so that others cannot pass size_ while this thread is still
    // connecting.
    ++lent_;
    if (!idle_.empty()) {
        std::unique_ptr<PostgresConnection> connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }
    // Connecting takes a while: others may borrow and give back meanwhile.
    lock.unlock();
    std::string error;
    std::unique_ptr<PostgresConnection> connection = PostgresConnection::open(connectionString_, error);
    if (!connection) {
        lock.lock();
        lastError_ = error;
    }
    return Lease(*this, std::move(connection));
}

std::string PostgresPool::lastError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}

void PostgresPool::giveBack(std::unique_ptr<PostgresConnection> connection)
{
    {
        std::lock_guard lock(mutex_);
        --lent_;
        if (connection && connection->usable())
            idle_.push_back(std::move(connection));
    }
    returned_.notify_one();
}

} // namespace velsker::service

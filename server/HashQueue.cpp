/*
 * Hands each caller's job to a worker thread and blocks the caller until it is done. The queue
 * holds pointers to Task objects on the callers' stacks, which stay valid because run does not
 * return before done is set.
 */
#include "HashQueue.h"

namespace velsker::service {

HashQueue::HashQueue(std::size_t threads, std::size_t capacity)
    : capacity_(capacity)
{
    for (std::size_t i = 0; i < (threads == 0 ? 1 : threads); ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

HashQueue::~HashQueue()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

bool HashQueue::run(const std::function<void()>& job)
{
    Task task{&job};
    std::unique_lock lock(mutex_);
    // Running jobs do not count here; a capacity of 0 refuses every job.
    if (waiting_.size() >= capacity_ || stopping_) {
        return false;
    }
    waiting_.push_back(&task);
    queued_.notify_one();
    finished_.wait(lock, [&task] { return task.done; });
    return true;
}

std::size_t HashQueue::waiting()
{
    const std::lock_guard lock(mutex_);
    return waiting_.size();
}

void HashQueue::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        // Reached empty only when stopping, so jobs already queued still run before the
        // destructor's join returns.
        if (waiting_.empty()) {
            return;
        }
        Task* task = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        (*task->job)();
        lock.lock();
        task->done = true;
        // All callers share finished_, so each must wake and test its own task.
        finished_.notify_all();
    }
}

} // namespace velsker::service

/*
 * Worker threads sleep on one condition variable and take jobs from two queues, which share a
 * mutex with the stop flag. Queueing a job wakes one thread; stopping sets the flag, empties both
 * queues and wakes them all. Jobs run with the lock released, so they may queue more themselves.
 */
#include "WorkerPool.h"

#include <utility>

namespace velsker::service {

WorkerPool::WorkerPool(std::size_t threads, std::size_t capacity)
    : capacity_(capacity)
{
    // Zero threads still gives one, or queued jobs would never run.
    for (std::size_t i = 0; i < (threads == 0 ? 1 : threads); ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

WorkerPool::~WorkerPool()
{
    stop();
}

void WorkerPool::stop()
{
    // Dropped outside the lock: a job's last owner may end a connection.
    std::deque<std::function<void()>> dropped;
    std::deque<std::function<void()>> droppedResumed;
    std::vector<std::thread> threads;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
        droppedResumed.swap(resumed_);
        // Emptied under the lock, so a second stop, such as the destructor's, finds nothing to
        // join.
        threads.swap(threads_);
    }
    queued_.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

bool WorkerPool::submit(std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Running and resumed jobs don't count: with capacity 2, a third submitted job is refused
        // only while two still wait in jobs_.
        if (stopping_ || (capacity_ > 0 && jobs_.size() >= capacity_)) {
            return false;
        }
        jobs_.push_back(std::move(job));
    }
    queued_.notify_one();
    return true;
}

void WorkerPool::resume(std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            // Dropped when this returns, outside the lock.
            return;
        }
        resumed_.push_back(std::move(job));
    }
    queued_.notify_one();
}

std::size_t WorkerPool::waiting()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() + resumed_.size();
}

void WorkerPool::work()
{
    for (;;) {
        // Declared outside the locked block, so each job is destroyed unlocked and before the next
        // wait.
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !resumed_.empty() || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            std::deque<std::function<void()>>& from = resumed_.empty() ? jobs_ : resumed_;
            job = std::move(from.front());
            from.pop_front();
        }
        job();
    }
}

} // namespace velsker::service

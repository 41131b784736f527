#include "WorkerPool.h"

#include <future>
#include <memory>

namespace velsker::service {

WorkerPool::WorkerPool(std::size_t threads, std::size_t capacity)
    : capacity_(capacity)
{
    for (std::size_t i = 0; i < (threads == 0 ? 1 : threads); ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

WorkerPool::~WorkerPool()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

bool WorkerPool::submit(std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || jobs_.size() >= capacity_) {
            return false;
        }
        jobs_.push_back(std::move(job));
    }
    queued_.notify_one();
    return true;
}

bool WorkerPool::run(const std::function<void()>& job)
{
    // The worker's copy of the job holds the promise, so that it outlives
    // set_value() however soon this caller returns; a job dropped by the
    // destructor breaks the promise instead.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    if (!submit([&job, done] {
            job();
            done->set_value();
        })) {
        return false;
    }
    try {
        finished.get();
    } catch (const std::future_error&) {
        // Dropped unrun: the pool is going away.
        return false;
    }
    return true;
}

std::size_t WorkerPool::waiting()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

void WorkerPool::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace velsker::service

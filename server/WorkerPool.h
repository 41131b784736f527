#pragma once
// A fixed number of threads that run jobs in turn from a bounded queue. A
// job offered when the queue is full is refused at once, so that a flood
// of slow requests is answered "busy" instead of waiting without end.
// The server's workers take the requests' jobs (submit) and the parts of
// answers that go on after a password hash (resume); the password hashes
// run on a pool of their own.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velsker::service {

class WorkerPool {
public:
    // capacity: the jobs that may wait for a thread; 0 bounds nothing.
    WorkerPool(std::size_t threads, std::size_t capacity);
    // stop().
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False, without taking the job, when capacity jobs wait already or
    // the pool has stopped.
    bool submit(std::function<void()> job);
    // Takes the job however many wait, and runs it before the submitted
    // ones: the rest of work that was let in already (their number is
    // bounded where that work was let in). Dropped once the pool stops.
    void resume(std::function<void()> job);
    // The jobs waiting for a thread now.
    std::size_t waiting();
    // Drops the jobs that wait, lets the running ones end and joins the
    // threads; later jobs are refused (submit) or dropped (resume).
    void stop();

private:
    void work();

    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> resumed_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace velsker::service

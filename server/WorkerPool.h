#pragma once
// A fixed number of threads that run jobs in turn from a bounded queue. A
// job offered when the queue is full is refused at once, so that a flood
// of slow requests is answered "busy" instead of waiting without end.
// The server's workers take jobs and go on (submit); the password hashes
// run on a pool of their own, and their callers wait for them (run).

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
    WorkerPool(std::size_t threads, std::size_t capacity);
    // Drops the jobs that wait and joins the threads once the running jobs
    // are done; a run() whose job is dropped returns false.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False, without taking the job, when capacity jobs wait already.
    bool submit(std::function<void()> job);
    // Runs the job on one of the pool's threads and returns when it is
    // done; false at once, without running it, when capacity jobs wait
    // already, and false when the pool goes away before it runs.
    bool run(const std::function<void()>& job);
    // The jobs waiting for a thread now.
    std::size_t waiting();

private:
    void work();

    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace velsker::service

#pragma once
// The threads the slow password hash runs on, apart from the threads that
// answer requests, with a bounded queue before them. A request that needs
// a hash waits for its turn only while few others do; when the queue is
// full it is refused at once, so that a flood of logins cannot take every
// request thread and the routes that need no hash keep answering.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velsker::service {

class HashQueue {
public:
    HashQueue(std::size_t threads, std::size_t capacity);
    ~HashQueue();
    HashQueue(const HashQueue&) = delete;
    HashQueue& operator=(const HashQueue&) = delete;

    // Runs the job on one of the queue's threads and returns when it is
    // done; false at once, without running it, when capacity jobs wait
    // already.
    bool run(const std::function<void()>& job);
    // The jobs waiting for a thread now.
    std::size_t waiting();

private:
    struct Task {
        const std::function<void()>* job;
        bool done = false;
    };
    void work();

    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<Task*> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace velsker::service

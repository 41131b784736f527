/*
 * Runs the retry loop on a thread of its own, started by the constructor, until the given function
 * returns true or the destructor asks for a stop.
 */
#include "SchemaOpener.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <utility>

namespace velsker::service {

// The thread reads the other members at once, so thread_ must stay the last one declared.
SchemaOpener::SchemaOpener(
    std::function<bool()> open, std::chrono::milliseconds firstPause, std::chrono::milliseconds longestPause)
    : open_(std::move(open))
    , firstPause_(firstPause)
    , longestPause_(longestPause)
    , thread_([this](std::stop_token stop) { retry(stop); })
{
}

SchemaOpener::~SchemaOpener()
{
    thread_.request_stop();
    thread_.join();
}

void SchemaOpener::retry(std::stop_token stop)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    std::chrono::milliseconds pause = firstPause_;
    for (int attempt = 1;; ++attempt) {
        std::fprintf(stderr, "velsker-service: the database is not ready; trying again in %.1f s\n",
            std::chrono::duration<double>(pause).count());
        // The predicate is never true, so only the timeout or a stop request ends the wait.
        wake.wait_for(lock, stop, pause, [] { return false; });
        if (stop.stop_requested()) {
            return;
        }
        if (open_()) {
            std::fprintf(stderr, "velsker-service: the database is ready (try %d)\n", attempt + 1);
            return;
        }
        // With the defaults the pauses are 500, 1000, 2000, 4000, then 5000 ms.
        pause = std::min(pause * 2, longestPause_);
    }
}

} // namespace velsker::service

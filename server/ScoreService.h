#pragma once
// The score service over HTTP: the report's address the game posts to and
// the pages it opens in the browser, on a fixed pool of threads with limits
// on the request's size and time. One line per request goes to stderr:
// the method, the path without its query, the status.

#include "ServiceSettings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velsker::service {

class LimitStore;
class Storage;

class ScoreService {
public:
    // The limits and the repeat filter in this process's memory.
    ScoreService(Storage& storage, ServiceSettings settings);
    // The limits and the repeat filter in the given store, which several
    // instances may share.
    ScoreService(Storage& storage, LimitStore& limits, ServiceSettings settings);
    ~ScoreService();
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;

    // Binds the settings' address (port 0: any free one); false when that
    // fails.
    bool bind();
    // The bound port; 0 before bind().
    std::uint16_t port() const;
    // Serves until stop(); false when it could not.
    bool run();
    // True while run() serves.
    bool running() const;
    // Ends run(); safe from any thread once running() is true.
    void stop();
    // The reports answered 2 (no such member), which are counted, not
    // stored.
    std::uint64_t unknownLoginReports() const;
    // Why the access log's file cannot be written; empty when it can.
    std::string accessLogProblem() const;

private:
    class Routes;
    std::unique_ptr<Routes> routes_;
};

} // namespace velsker::service

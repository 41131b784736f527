#pragma once
// The score service over HTTP: the report's address the game posts to and
// the pages it opens in the browser, on a fixed pool of threads with limits
// on the request's size and time. One line per request goes to the access
// log: the method, the path without its query, the status. The service owns
// its parts (the limits, the password hashes, the report's handler, the
// access log, the browser game's files), the routes that answer with them,
// and the server that serves the routes.

#include "AccessLog.h"
#include "GuessLimit.h"
#include "HttpServer.h"
#include "LocalLimitStore.h"
#include "PasswordCheck.h"
#include "PasswordHasher.h"
#include "PeerNetworks.h"
#include "PlayFiles.h"
#include "RateLimiter.h"
#include "RecentReports.h"
#include "ReportHandler.h"
#include "ServiceRoutes.h"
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
    // The hashes end first: the rest of an answer after its hash goes on
    // on the server's workers, which go next.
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
    // limits: the shared store, or none for one of the service's own.
    ScoreService(Storage& storage, LimitStore* limits, ServiceSettings settings);

    static HttpLimits limitsOf(const ServiceSettings& settings, const PeerNetworks& proxies);
    // The addresses the settings name as reverse proxies (the command line
    // has checked each), and loopback with trustProxy.
    static PeerNetworks trustedProxiesOf(const ServiceSettings& settings);

    Storage& storage_;
    ServiceSettings settings_;
    std::unique_ptr<LocalLimitStore> ownLimits_;
    LimitStore& limits_;
    PasswordHasher hasher_;
    GuessLimit guesses_;
    PasswordCheck passwords_;
    RateLimiter reportLimit_;
    RateLimiter sendGameLimit_;
    RateLimiter passwordMailLimit_;
    RecentReports recent_;
    ReportHandler reports_;
    AccessLog accessLog_;
    PlayFiles play_;
    PeerNetworks proxies_;
    ServiceRoutes routes_;
    // Last: it stops, and its workers end, before the routes and the parts
    // go.
    HttpServer server_;
};

} // namespace velsker::service

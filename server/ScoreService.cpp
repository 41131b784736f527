/*
 * Builds the service's parts from the settings and hands binding, running and stopping to the HTTP
 * server. The limit store feeds the guess limit, the rate limiters and the repeat filter; the
 * hasher and the guess limit make the password check; the routes get these parts, and the server
 * gets the routes. The members' declaration order is therefore the order of construction and must
 * keep each part after those it uses.
 */
#include "ScoreService.h"

#include <chrono>
#include <utility>

namespace velsker::service {

// The argument is moved into settings_ first, so the later members must read settings_. A store of
// the service's own is made only when none is given, and ownLimits_ has to come before limits_,
// which refers to what it holds.
ScoreService::ScoreService(Storage& storage, LimitStore* limits, ServiceSettings settings)
    : storage_(storage)
    , settings_(std::move(settings))
    , ownLimits_(limits ? nullptr : std::make_unique<LocalLimitStore>())
    , limits_(limits ? *limits : *ownLimits_)
    , hasher_(settings_.hashThreads, settings_.hashQueue, std::chrono::seconds(settings_.hashWaitSeconds))
    , guesses_(limits_,
          GuessLimit::Allowances{
              settings_.guessesPerLoginAndAddress, settings_.guessesPerAddress, settings_.guessesPerLogin})
    , passwords_(hasher_, guesses_)
    , reportLimit_(limits_, "report", settings_.reportsPerMinute, std::chrono::minutes(1))
    , sendGameLimit_(limits_, "sendgame", settings_.sendGamesPerMinute, std::chrono::minutes(1))
    , passwordMailLimit_(limits_, "getpass", settings_.passwordMailsPerMinute, std::chrono::minutes(1))
    , recent_(limits_, "report", std::chrono::seconds(settings_.duplicateWindowSeconds))
    , reports_(storage, passwords_, recent_, settings_.fieldKey, settings_.announcedGame)
    , accessLog_(settings_.accessLogPath, settings_.accessLogMaxBytes)
    , play_(settings_.webRoot)
    , proxies_(trustedProxiesOf(settings_))
    , routes_(ServiceRoutes::Parts{storage_, settings_, hasher_, passwords_, reportLimit_, sendGameLimit_,
          passwordMailLimit_, reports_, accessLog_, play_, proxies_})
    , server_(routes_, limitsOf(settings_, proxies_))
{
}

ScoreService::ScoreService(Storage& storage, ServiceSettings settings)
    : ScoreService(storage, nullptr, std::move(settings))
{
}

ScoreService::ScoreService(Storage& storage, LimitStore& limits, ServiceSettings settings)
    : ScoreService(storage, &limits, std::move(settings))
{
}

ScoreService::~ScoreService()
{
    // Left to the members' order, server_ would be destroyed while the hasher still ran, and a
    // finished hash would have no worker to resume on.
    hasher_.stop();
}

bool ScoreService::bind()
{
    return server_.bind(settings_.host, settings_.port);
}

std::uint64_t ScoreService::unknownLoginReports() const
{
    return reports_.unknownLogins();
}

std::string ScoreService::accessLogProblem() const
{
    return accessLog_.problem();
}

std::uint16_t ScoreService::port() const
{
    return server_.port();
}

bool ScoreService::run()
{
    return server_.run();
}

bool ScoreService::running() const
{
    return server_.running();
}

void ScoreService::stop()
{
    server_.stop();
}

HttpLimits ScoreService::limitsOf(const ServiceSettings& settings, const PeerNetworks& proxies)
{
    HttpLimits limits;
    limits.bodyBytes = settings.maxPayloadBytes;
    limits.workers = settings.workerThreads();
    limits.requestDeadline = std::chrono::seconds(settings.requestDeadlineSeconds);
    limits.writeDeadline = std::chrono::seconds(settings.writeTimeoutSeconds);
    limits.connections = settings.maxConnections;
    limits.connectionsPerPeer = settings.maxConnectionsPerAddress;
    // A proxy's connections carry many clients: bounding them per
    // client is the proxy's work.
    limits.unboundedPeers = proxies;
    return limits;
}

// The same set decides whose X-Forwarded-For the routes read and which peers the server does not
// bound. Loopback is added to the listed proxies and does not replace them.
PeerNetworks ScoreService::trustedProxiesOf(const ServiceSettings& settings)
{
    PeerNetworks proxies;
    for (const std::string& proxy : settings.trustedProxies) {
        proxies.add(proxy);
    }
    if (settings.trustProxy) {
        proxies.addLoopback();
    }
    return proxies;
}

} // namespace velsker::service

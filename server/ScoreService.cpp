#include "ScoreService.h"

#include "AccessLog.h"
#include "FormValues.h"
#include "GuessLimit.h"
#include "HttpHandler.h"
#include "HttpServer.h"
#include "LanguageChoice.h"
#include "LoginMatch.h"
#include "MemberRules.h"
#include "Pages.h"
#include "PasswordHasher.h"
#include "PeerNetworks.h"
#include "PlayFiles.h"
#include "RateLimiter.h"
#include "ReportHandler.h"
#include "Storage.h"
#include "UtcTime.h"
#include "online/ScoreProtocol.h"
#include "platform/TerminalText.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace velsker::service {

namespace {

// Longest value of a query or form field the pages take.
constexpr std::size_t MaxParameterBytes = 256;
constexpr int ListLimit = 100;
constexpr const char* HtmlType = "text/html; charset=utf-8";
constexpr const char* TextType = "text/plain; charset=utf-8";
// Long enough for a database restart, short enough for a person to wait.
constexpr const char* StorageRetryAfterSeconds = "5";

Pages pagesFor(const HttpRequest& request)
{
    return Pages(LanguageChoice::fromAcceptLanguage(request.header("Accept-Language")));
}

// Every page's policy: nothing but its own inline style sheet, no
// scripts, and never inside another site's frame.
constexpr const char* ContentSecurityPolicy = "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'";
// Seconds a client is asked to wait when the outbox is full.
constexpr long OutboxFullRetrySeconds = 600;

// The query's values (the form body's for a form post).
FormValues valuesOf(const HttpRequest& request)
{
    if (request.method == "POST" && request.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        return FormValues(request.body);
    }
    return FormValues::ofTarget(request.target);
}

// The parameter's value; nothing when it is longer than the limit.
std::optional<std::string> parameter(const FormValues& values, const char* name)
{
    std::string value = values.value(name);
    if (value.size() > MaxParameterBytes) {
        return std::nullopt;
    }
    return value;
}

void tooMany(HttpResponse& response, int status, long retryAfterSeconds)
{
    response.status = status;
    response.setHeader("Retry-After", std::to_string(retryAfterSeconds));
    response.setContent(status == 429 ? "too many requests, try again later\n" : "busy, try again later\n", TextType);
}

bool isGameId(const std::string& text)
{
    if (text.empty() || text.size() > 9) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string gameParameter(const FormValues& values)
{
    const std::optional<std::string> game = parameter(values, "gameid");
    return game && isGameId(*game) ? *game : std::to_string(ScoreProtocol::GameId);
}

void html(HttpResponse& response, int status, const std::string& body)
{
    response.status = status;
    response.setContent(body, HtmlType);
}

// The storage failed: 503 and when to come back, never an answer about the
// data. The body is the given page (a form keeps what was typed) or the
// plain "unavailable" page.
void storageFailed(HttpResponse& response, const std::string& body)
{
    html(response, 503, body);
    response.setHeader("Retry-After", StorageRetryAfterSeconds);
}

} // namespace

// The routes: the method and path each answers (a GET route answers HEAD
// too), and whether its answer waits on the storage or a password hash.
class ScoreService::Routes : public HttpHandler {
public:
    Routes(Storage& storage, ServiceSettings settings)
        : storage_(storage)
        , settings_(std::move(settings))
        , hasher_(settings_.hashQueue)
        , guesses_(settings_.failedChecksPerMinute)
        , reportLimit_(settings_.reportsPerMinute, std::chrono::minutes(1))
        , sendGameLimit_(settings_.sendGamesPerMinute, std::chrono::minutes(1))
        , passwordMailLimit_(settings_.passwordMailsPerMinute, std::chrono::minutes(1))
        , reports_(storage, hasher_, guesses_, settings_.fieldKey, settings_.announcedGame,
              std::chrono::seconds(settings_.duplicateWindowSeconds))
        , accessLog_(settings_.accessLogPath, settings_.accessLogMaxBytes)
        , play_(settings_.webRoot)
        , proxies_(trustedProxiesOf(settings_))
        , server(*this, limitsOf(settings_, proxies_))
    {
    }

    const ServiceSettings& settings() const { return settings_; }
    const std::string& accessLogProblem() const { return accessLog_.problem(); }
    std::uint64_t unknownLogins() const { return reports_.unknownLogins(); }

    bool blocks(const HttpRequest& request) const override
    {
        const Route* route = find(request);
        return route && route->blocks;
    }

    HttpResponse answer(const HttpRequest& request) override
    {
        HttpResponse response;
        const Route* route = find(request);
        if (!route) {
            response.status = 404;
        } else {
            try {
                (this->*(route->answer))(request, response);
            } catch (const std::exception&) {
                response = HttpResponse{};
                response.status = 500;
                response.setContent("internal error\n", TextType);
            }
        }
        return finished(request, std::move(response));
    }

    HttpResponse refusal(const HttpRequest& request, int status) override
    {
        HttpResponse response;
        response.status = status;
        if (status == 503) {
            response.setHeader("Retry-After", "1");
        }
        return finished(request, std::move(response));
    }

    void answered(const HttpRequest& request, const HttpResponse& response) override
    {
        // The path as it was sent, without the query, which may carry a
        // password. Every field from the request is escaped, so that no
        // byte of it can forge a line or reach the terminal.
        const std::string_view sent = std::string_view(request.target).substr(0, request.target.find('?'));
        const std::string method = request.method.empty() ? "-" : TerminalText::escape(request.method);
        const std::string path = sent.empty() ? "-" : TerminalText::escape(sent.substr(0, 200));
        accessLog_.write(UtcTime::now() + ' ' + method + ' ' + path + ' ' + std::to_string(response.status));
    }

private:
    struct Route {
        std::string_view method;
        std::string_view path;
        bool blocks;
        void (Routes::*answer)(const HttpRequest&, HttpResponse&);
    };

    static HttpLimits limitsOf(const ServiceSettings& settings, const PeerNetworks& proxies)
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

    // The addresses the settings name as reverse proxies (the command line
    // has checked each), and loopback with trustProxy.
    static PeerNetworks trustedProxiesOf(const ServiceSettings& settings)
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

    static const Route* find(const HttpRequest& request)
    {
        static const Route routes[] = {
            {"POST", ScoreProtocol::Target, true, &Routes::report},
            {"GET", "/redirect.asp", false, &Routes::redirect},
            {"GET", "/highscores.asp", true, &Routes::highScores},
            {"GET", "/user/default.asp", true, &Routes::memberPage},
            {"GET", "/signup.asp", false, &Routes::signUpForm},
            {"POST", "/signup.asp", true, &Routes::signUp},
            {"GET", "/sendgamefromgame.asp", true, &Routes::sendGame},
            {"GET", "/getpass.asp", true, &Routes::forgottenPassword},
            {"GET", "/version.asp", false, &Routes::newerVersion},
            {"GET", "/dll/", false, &Routes::download},
            {"GET", "/about.asp", false, &Routes::about},
            {"GET", "/sponsor.asp", false, &Routes::sponsor},
            {"GET", "/competition.asp", false, &Routes::competition},
            {"GET", "/", false, &Routes::home},
            // Does nothing, on a worker like the report: a liveness probe
            // that answers only while the workers do, and the load
            // benchmark's yardstick for the report's own work.
            {"GET", "/ping", true, &Routes::ping},
            {"GET", "/play", false, &Routes::play},
        };
        // The browser game's files, below /play/: read from the disk, and
        // compressed at their first request, on a worker.
        static const Route playFiles = {"GET", PlayFiles::Address, true, &Routes::play};
        const std::string_view method = request.method == "HEAD" ? std::string_view("GET") : request.method;
        if (method == playFiles.method && request.path.starts_with(playFiles.path)) {
            return &playFiles;
        }
        for (const Route& route : routes) {
            if (request.path == route.path && method == route.method) {
                return &route;
            }
        }
        return nullptr;
    }

    // What every answer carries, and the page of an error without one.
    static HttpResponse finished(const HttpRequest& request, HttpResponse response)
    {
        if (response.status >= 400 && response.body.empty()) {
            const Pages pages = pagesFor(request);
            response.setContent(
                response.status == 404 ? pages.notFound() : pages.badRequest("HTTP " + std::to_string(response.status)),
                HtmlType);
        }
        response.setHeader("Content-Security-Policy",
            std::string(PlayFiles::serves(request.path) ? PlayFiles::ContentSecurityPolicy : ContentSecurityPolicy));
        response.setHeader("X-Content-Type-Options", "nosniff");
        return response;
    }

    void highScores(const HttpRequest& request, HttpResponse& response)
    {
        const std::string game = gameParameter(valuesOf(request));
        const Pages pages = pagesFor(request);
        const StorageResult<std::vector<HighScore>> scores = storage_.highScores(game, ListLimit);
        if (scores.failed()) {
            storageFailed(response, pages.unavailable());
            return;
        }
        html(response, 200, pages.highScores(game, *scores));
    }

    void signUpForm(const HttpRequest& request, HttpResponse& response)
    {
        html(response, 200, pagesFor(request).signUpForm("", ""));
    }
    void newerVersion(const HttpRequest& request, HttpResponse& response)
    {
        html(response, 200, pagesFor(request).newerVersion(gameParameter(valuesOf(request))));
    }
    void download(const HttpRequest& request, HttpResponse& response)
    {
        html(response, 200, pagesFor(request).download());
    }
    void about(const HttpRequest& request, HttpResponse& response) { html(response, 200, pagesFor(request).about()); }
    void sponsor(const HttpRequest& request, HttpResponse& response)
    {
        html(response, 200, pagesFor(request).sponsor());
    }
    void competition(const HttpRequest& request, HttpResponse& response)
    {
        html(response, 200, pagesFor(request).competition());
    }
    void home(const HttpRequest&, HttpResponse& response) { response.redirect(Pages::highScoresAddress()); }
    void ping(const HttpRequest&, HttpResponse& response) { response.setContent("ok\n", TextType); }
    void play(const HttpRequest& request, HttpResponse& response)
    {
        play_.answer(request, pagesFor(request), response);
    }

    // The client's address: the peer's, or when the peer is a trusted
    // proxy the last one in X-Forwarded-For (the one the proxy itself
    // appended; the ones before come from the client).
    std::string clientAddress(const HttpRequest& request) const
    {
        if (request.hasHeader("X-Forwarded-For") && proxies_.contains(request.remoteAddress)) {
            const std::string forwarded = request.header("X-Forwarded-For");
            const std::size_t comma = forwarded.rfind(',');
            std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
            const std::size_t begin = last.find_first_not_of(' ');
            const std::size_t end = last.find_last_not_of(' ');
            if (begin != std::string::npos) {
                return last.substr(begin, end - begin + 1);
            }
        }
        return request.remoteAddress;
    }

    // True when the client may go on; a 429 otherwise.
    bool allowed(RateLimiter& limit, const HttpRequest& request, HttpResponse& response)
    {
        const long wait = limit.take(clientAddress(request));
        if (wait > 0) {
            tooMany(response, 429, wait);
        }
        return wait == 0;
    }

    void report(const HttpRequest& request, HttpResponse& response)
    {
        if (!allowed(reportLimit_, request, response)) {
            return;
        }
        const ReportHandler::Answer answer = reports_.answer(request.body, clientAddress(request));
        if (answer.status != 200) {
            tooMany(response, answer.status, answer.retryAfterSeconds);
            return;
        }
        response.setContent(reports_.replyText(answer.result), TextType);
    }

    void redirect(const HttpRequest& request, HttpResponse& response)
    {
        const FormValues values = valuesOf(request);
        const std::string button = values.value("button");
        const std::string game = gameParameter(values);
        std::string target;
        if (button == "highscore") {
            target = "/highscores.asp?gameid=" + game;
        } else if (button == "vembo") {
            target = "/about.asp";
        } else if (button == "client") {
            target = "/sponsor.asp";
        } else if (button == "competition") {
            target = "/competition.asp";
        } else if (button == "new_user") {
            target = "/signup.asp";
        } else {
            html(response, 404, pagesFor(request).notFound());
            return;
        }
        response.redirect(target);
    }

    void memberPage(const HttpRequest& request, HttpResponse& response)
    {
        const Pages pages = pagesFor(request);
        const FormValues values = valuesOf(request);
        if (!values.allUtf8()) {
            html(response, 400, pages.badRequest("UTF-8"));
            return;
        }
        const std::optional<std::string> login = parameter(values, "loginname");
        const std::optional<std::string> password = parameter(values, "loginpassword");
        if (!login || !password || login->empty()) {
            html(response, 403, pages.loginRefused());
            return;
        }
        const std::string address = clientAddress(request);
        if (const long wait = guesses_.waitFor(*login, address)) {
            tooMany(response, 429, wait);
            return;
        }
        const StorageResult<Member> member = LoginMatch::resolve(storage_.findMember(*login), storage_, *login);
        if (member.failed()) {
            storageFailed(response, pages.unavailable());
            return;
        }
        const PasswordHasher::Check checked =
            member ? hasher_.check(member->passwordHash, *password) : hasher_.checkNobody(*password);
        if (checked == PasswordHasher::Check::Busy) {
            tooMany(response, 503, 1);
            return;
        }
        if (checked != PasswordHasher::Check::Match) {
            guesses_.failed(*login, address);
            html(response, 403, pages.loginRefused());
            return;
        }
        const std::string game = gameParameter(values);
        const StorageResult<std::vector<ReportRow>> rows = storage_.memberReports(member->login, game, ListLimit);
        if (rows.failed()) {
            storageFailed(response, pages.unavailable());
            return;
        }
        html(response, 200, pages.memberReports(member->login, game, *rows));
    }

    void signUp(const HttpRequest& request, HttpResponse& response)
    {
        const Pages pages = pagesFor(request);
        const FormValues values = valuesOf(request);
        const std::optional<std::string> login = parameter(values, "login");
        const std::optional<std::string> password = parameter(values, "password");
        const std::string shownLogin = login ? *login : std::string();
        if (!values.allUtf8() || !login || !MemberRules::loginValid(*login)) {
            html(response, 400, pages.signUpForm(pages.loginInvalid(), ""));
            return;
        }
        if (!password || !MemberRules::passwordValid(*password)) {
            html(response, 400, pages.signUpForm(pages.passwordInvalid(), shownLogin));
            return;
        }
        // A login that differs from a member's only in case is taken too.
        if (!storage_.membersIgnoringCase(*login, 1).empty()) {
            html(response, 409, pages.signUpForm(pages.loginTaken(), shownLogin));
            return;
        }
        const std::optional<std::string> hash = hasher_.hash(*password);
        if (!hash) {
            response.setHeader("Retry-After", "1");
        }
        const Storage::CreateResult created =
            hash ? storage_.createMember(*login, *hash) : Storage::CreateResult::Failed;
        switch (created) {
        case Storage::CreateResult::Created: html(response, 200, pages.signedUp(*login)); break;
        case Storage::CreateResult::Exists:
            html(response, 409, pages.signUpForm(pages.loginTaken(), shownLogin));
            break;
        case Storage::CreateResult::Failed:
            storageFailed(response, pages.signUpForm(pages.tryLater(), shownLogin));
            break;
        }
    }

    void sendGame(const HttpRequest& request, HttpResponse& response)
    {
        const Pages pages = pagesFor(request);
        const FormValues values = valuesOf(request);
        const std::optional<std::string> from = parameter(values, "from");
        const std::optional<std::string> to = parameter(values, "to");
        const std::optional<std::string> machine = parameter(values, "computerid");
        if (!from || !to || !machine || !MemberRules::addressValid(*to) ||
            !(from->empty() || MemberRules::addressValid(*from)) || !MemberRules::machineIdValid(*machine)) {
            html(response, 400, pages.badRequest("from, to"));
            return;
        }
        if (!allowed(sendGameLimit_, request, response)) {
            return;
        }
        if (outboxFull()) {
            response.setHeader("Retry-After", std::to_string(OutboxFullRetrySeconds));
            html(response, 503, pages.badRequest(pages.tryLater()));
            return;
        }
        if (!storage_.addOutboxMessage(
                OutboxMessage{"sendgame", *from, *to, *machine, gameParameter(values), UtcTime::now()})) {
            storageFailed(response, pages.unavailable());
            return;
        }
        html(response, 200, pages.gameOnItsWay(*to));
    }

    void forgottenPassword(const HttpRequest& request, HttpResponse& response)
    {
        // The same page whatever the address: it must not tell whether an
        // account has it. The mailer looks the address up. A request the
        // outbox did not take is not answered as sent: that says nothing
        // about the address either.
        const Pages pages = pagesFor(request);
        const FormValues values = valuesOf(request);
        const std::optional<std::string> mail = parameter(values, "mail");
        if (!mail || !MemberRules::addressValid(*mail)) {
            html(response, 400, pages.badRequest("mail"));
            return;
        }
        if (!allowed(passwordMailLimit_, request, response)) {
            return;
        }
        if (outboxFull()) {
            std::fprintf(stderr, "getpass: the outbox is full\n");
        } else if (!storage_.addOutboxMessage(
                       OutboxMessage{"getpass", "", *mail, "", gameParameter(values), UtcTime::now()})) {
            storageFailed(response, pages.unavailable());
            return;
        }
        html(response, 200, pages.passwordRequested());
    }

    bool outboxFull() { return settings_.outboxCap > 0 && storage_.outboxSize() >= settings_.outboxCap; }

    Storage& storage_;
    ServiceSettings settings_;
    PasswordHasher hasher_;
    GuessLimit guesses_;
    RateLimiter reportLimit_;
    RateLimiter sendGameLimit_;
    RateLimiter passwordMailLimit_;
    ReportHandler reports_;
    AccessLog accessLog_;
    PlayFiles play_;
    PeerNetworks proxies_;

public:
    // Last: it stops, and its workers end, before the routes' parts go.
    HttpServer server;
};

ScoreService::ScoreService(Storage& storage, ServiceSettings settings)
    : routes_(std::make_unique<Routes>(storage, std::move(settings)))
{
}

ScoreService::~ScoreService() = default;

bool ScoreService::bind()
{
    const ServiceSettings& settings = routes_->settings();
    return routes_->server.bind(settings.host, settings.port);
}

std::uint64_t ScoreService::unknownLoginReports() const
{
    return routes_->unknownLogins();
}

std::string ScoreService::accessLogProblem() const
{
    return routes_->accessLogProblem();
}

std::uint16_t ScoreService::port() const
{
    return routes_->server.port();
}

bool ScoreService::run()
{
    return routes_->server.run();
}

bool ScoreService::running() const
{
    return routes_->server.running();
}

void ScoreService::stop()
{
    routes_->server.stop();
}

} // namespace velsker::service

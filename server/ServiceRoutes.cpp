/*
 * Answers the HTTP requests: find() picks a route by method and path, and the route's handler
 * makes the response. A plain handler fills the response before it returns; the others get a Later
 * and may reply after returning, once a password check or a hash has ended and the work is resumed
 * on a worker. answer(), refusal() and the 500 of a resumed part go through finished(), which adds
 * the common headers and gives a bare error its page. A storage that fails is answered 503, kept
 * apart from an empty or negative result.
 */
#include "ServiceRoutes.h"

#include "AccessLog.h"
#include "FormValues.h"
#include "GuessLimit.h"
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
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace velsker::service {

namespace {

// Longest value of a query or form field the pages take.
constexpr std::size_t MaxParameterBytes = 256;
// Largest body of a page's form (the sign-up's): a form of two short values
// has no need of the report's room.
constexpr std::size_t MaxFormBodyBytes = 8 * 1024;
// Bounds both the high scores and a member's own reports.
constexpr int ListLimit = 100;
// Shared by the route table and finished(), which must recognise the same path to forbid caching.
constexpr std::string_view MemberPagePath = "/user/default.asp";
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
    // A prefix test, so that a type followed by parameters such as "; charset=utf-8" still counts
    // as a form. A POST of another type is read from its query, like a GET.
    if (request.method == "POST" && request.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        return FormValues(request.body);
    }
    return FormValues::ofTarget(request.target);
}

// The parameter's value; nothing when it is longer than the limit.
std::optional<std::string> parameter(const FormValues& values, const char* name)
{
    // A value of 256 bytes passes and one of 257 does not. Callers must handle the missing result:
    // most refuse the request, while gameParameter() falls back to the default game.
    std::string value = values.value(name);
    if (value.size() > MaxParameterBytes) {
        return std::nullopt;
    }
    return value;
}

// Serves both refusals that ask for patience: 429 when the client has used up its allowance, and
// another status, 503 in the calls here, when the service itself is busy.
void tooMany(HttpResponse& response, int status, long retryAfterSeconds)
{
    response.status = status;
    response.setHeader("Retry-After", std::to_string(retryAfterSeconds));
    response.setContent(status == 429 ? "too many requests, try again later\n" : "busy, try again later\n", TextType);
}

// One to nine ASCII digits, so the number is at most 999999999 and fits a signed 32-bit integer.
// redirect() puts the text into an address without escaping it, which relies on nothing but digits
// getting through.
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

// Never fails: a missing, overlong or non-numeric id gives the protocol's own game, so handlers
// can use the result without a check of their own. The text is kept as sent, leading zeros
// included.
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

ServiceRoutes::ServiceRoutes(const Parts& parts)
    : storage_(parts.storage)
    , settings_(parts.settings)
    , hasher_(parts.hasher)
    , passwords_(parts.passwords)
    , reportLimit_(parts.reportLimit)
    , sendGameLimit_(parts.sendGameLimit)
    , passwordMailLimit_(parts.passwordMailLimit)
    , reports_(parts.reports)
    , accessLog_(parts.accessLog)
    , play_(parts.play)
    , proxies_(parts.proxies)
{
}

// A request without a route counts as not blocking, since its 404 needs neither the storage nor
// the disk.
bool ServiceRoutes::blocks(const HttpRequest& request) const
{
    const Route* route = find(request);
    return route && route->blocks;
}

HttpResponse ServiceRoutes::answer(const HttpRequest& request)
{
    HttpResponse response;
    const Route* route = find(request);
    if (!route) {
        response.status = 404;
        return finished(request, std::move(response));
    }
    // Routes that reply later have no plain handler, so this pointer is null for them: such
    // requests must come in through answerLater(), which calls this method only for the others.
    guarded(response, [&] { (this->*(route->answer))(request, response); });
    return finished(request, std::move(response));
}

// The request is held by reference in the resumed parts, so it must outlive this call and stay
// unchanged until the reply has been given. Requests without a later handler, unknown paths
// included, are answered before this returns.
void ServiceRoutes::answerLater(const HttpRequest& request, Reply reply, Resume resume)
{
    const Route* route = find(request);
    if (!route || !route->later) {
        reply(answer(request));
        return;
    }
    // Each part of the answer that goes on on a worker is answered 500
    // when it throws, as the first part is.
    Resume guardedResume = [resume = std::move(resume), reply, &request](std::function<void()> part) {
        resume([part = std::move(part), reply, &request] {
            try {
                part();
            } catch (const std::exception&) {
                reply(finished(request, internalError()));
            }
        });
    };
    // guardedResume took its own copy of reply above, so reply may be moved only here; moved
    // earlier, the error path of a resumed part would hold an empty function.
    const Later later{request, std::move(reply), std::move(guardedResume)};
    later.guarded([&] { (this->*(route->later))(request, later); });
}

// For a request turned away before any handler sees it. Only the status is set, and finished()
// supplies the page because the body is empty.
HttpResponse ServiceRoutes::refusal(const HttpRequest& request, int status)
{
    HttpResponse response;
    response.status = status;
    if (status == 503) {
        response.setHeader("Retry-After", "1");
    }
    return finished(request, std::move(response));
}

void ServiceRoutes::answered(const HttpRequest& request, const HttpResponse& response)
{
    // The path as it was sent, without the query, which may carry a
    // password. Every field from the request is escaped, so that no
    // byte of it can forge a line or reach the terminal.
    const std::string_view sent = std::string_view(request.target).substr(0, request.target.find('?'));
    const std::string method = request.method.empty() ? "-" : TerminalText::escape(request.method);
    // The cut to 200 bytes comes before the escaping, so it counts bytes as they were sent and
    // cannot split an escape sequence. The "-" for an empty method or path keeps the line's fields
    // in their places.
    const std::string path = sent.empty() ? "-" : TerminalText::escape(sent.substr(0, 200));
    accessLog_.write(UtcTime::now() + ' ' + method + ' ' + path + ' ' + std::to_string(response.status));
}

// Says nothing of the exception. The body is set here, so finished() leaves this plain text and
// does not put an error page in its place.
HttpResponse ServiceRoutes::internalError()
{
    HttpResponse response;
    response.status = 500;
    response.setContent("internal error\n", TextType);
    return response;
}

void ServiceRoutes::guarded(HttpResponse& response, const std::function<void()>& part)
{
    try {
        part();
    } catch (const std::exception&) {
        // The whole response is replaced, so a status, header or body the handler had set before
        // it threw does not leak into the 500.
        response = internalError();
    }
}

// Paths must match exactly, except for the browser game's files, which match by prefix and are
// tried first. A known path with another method finds nothing and so becomes a 404, as a POST to
// /ping does. The tables are static, so the returned pointer stays valid.
const ServiceRoutes::Route* ServiceRoutes::find(const HttpRequest& request)
{
    // The fields are the method, the path, whether the handler may block, the plain handler and
    // the later handler. Each entry sets just one of the two handlers. A handler that waits for
    // the storage or the disk must be marked true, because blocks() reports this flag.
    static const Route routes[] = {
        {"POST", ScoreProtocol::Target, true, nullptr, &ServiceRoutes::report},
        {"GET", "/redirect.asp", false, &ServiceRoutes::redirect},
        {"GET", "/highscores.asp", true, &ServiceRoutes::highScores},
        {"GET", MemberPagePath, true, nullptr, &ServiceRoutes::memberPage},
        {"GET", "/signup.asp", false, &ServiceRoutes::signUpForm},
        {"POST", "/signup.asp", true, nullptr, &ServiceRoutes::signUp},
        {"GET", "/sendgamefromgame.asp", true, &ServiceRoutes::sendGame},
        {"GET", "/getpass.asp", true, &ServiceRoutes::forgottenPassword},
        {"GET", "/version.asp", false, &ServiceRoutes::newerVersion},
        {"GET", "/dll/", false, &ServiceRoutes::download},
        {"GET", "/about.asp", false, &ServiceRoutes::about},
        {"GET", "/sponsor.asp", false, &ServiceRoutes::sponsor},
        {"GET", "/competition.asp", false, &ServiceRoutes::competition},
        {"GET", "/", false, &ServiceRoutes::home},
        // Does nothing, on a worker like the report: a liveness probe
        // that answers only while the workers do, and the load
        // benchmark's yardstick for the report's own work.
        {"GET", "/ping", true, &ServiceRoutes::ping},
        {"GET", "/play", false, &ServiceRoutes::play},
    };
    // The browser game's files, below /play/: read from the disk, and
    // compressed at their first request, on a worker.
    static const Route playFiles = {"GET", PlayFiles::Address, true, &ServiceRoutes::play};
    // HEAD is looked up as GET, so a page needs no entry of its own for it.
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

HttpResponse ServiceRoutes::finished(const HttpRequest& request, HttpResponse response)
{
    // Only an error without a body gets a page; one that a handler has already filled in, such as
    // a form with its message, is kept.
    if (response.status >= 400 && response.body.empty()) {
        const Pages pages = pagesFor(request);
        response.setContent(
            response.status == 404 ? pages.notFound() : pages.badRequest("HTTP " + std::to_string(response.status)),
            HtmlType);
    }
    // The browser game's paths have a policy of their own, since the pages' policy forbids
    // scripts.
    response.setHeader("Content-Security-Policy",
        std::string(PlayFiles::serves(request.path) ? PlayFiles::ContentSecurityPolicy : ContentSecurityPolicy));
    response.setHeader("X-Content-Type-Options", "nosniff");
    // A link followed from a page tells the next site nothing of it: the
    // member page's address carries the password.
    response.setHeader("Referrer-Policy", "no-referrer");
    if (request.path == MemberPagePath) {
        // Its address carries the password: no cache keeps the page,
        // whatever it says.
        response.setHeader("Cache-Control", "no-store");
    }
    return response;
}

void ServiceRoutes::highScores(const HttpRequest& request, HttpResponse& response)
{
    const std::string game = gameParameter(valuesOf(request));
    const Pages pages = pagesFor(request);
    const StorageResult<std::vector<HighScore>> scores = storage_.highScores(game, ListLimit);
    // Tested before the list is read: a failed query must not show as a game without scores.
    if (scores.failed()) {
        storageFailed(response, pages.unavailable());
        return;
    }
    html(response, 200, pages.highScores(game, *scores));
}

void ServiceRoutes::signUpForm(const HttpRequest& request, HttpResponse& response)
{
    html(response, 200, pagesFor(request).signUpForm("", ""));
}

void ServiceRoutes::newerVersion(const HttpRequest& request, HttpResponse& response)
{
    html(response, 200, pagesFor(request).newerVersion(gameParameter(valuesOf(request))));
}

void ServiceRoutes::download(const HttpRequest& request, HttpResponse& response)
{
    html(response, 200, pagesFor(request).download());
}

void ServiceRoutes::about(const HttpRequest& request, HttpResponse& response)
{
    html(response, 200, pagesFor(request).about());
}

void ServiceRoutes::sponsor(const HttpRequest& request, HttpResponse& response)
{
    html(response, 200, pagesFor(request).sponsor());
}

void ServiceRoutes::competition(const HttpRequest& request, HttpResponse& response)
{
    html(response, 200, pagesFor(request).competition());
}

void ServiceRoutes::home(const HttpRequest&, HttpResponse& response)
{
    response.redirect(Pages::highScoresAddress());
}

void ServiceRoutes::ping(const HttpRequest&, HttpResponse& response)
{
    response.setContent("ok\n", TextType);
}

void ServiceRoutes::play(const HttpRequest& request, HttpResponse& response)
{
    play_.answer(request, pagesFor(request), response);
}

// The header counts only when the connection comes from one of proxies_; from others it is
// ignored, or a client could pick the address its limits are kept under. The last entry is taken
// because a proxy appends the peer it saw, while the entries before it may come from the client:
// "a, b" gives "b". If the last entry is blank, the connection's own address is used.
std::string ServiceRoutes::clientAddress(const HttpRequest& request) const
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

// take() gives 0 when the request may go on, otherwise the seconds to wait. On false the response
// is already a complete 429, so the caller has only to send it or return.
bool ServiceRoutes::allowed(RateLimiter& limit, const HttpRequest& request, HttpResponse& response)
{
    // Keyed as the guesses are: an IPv6 client by its /64.
    const long wait = limit.take(GuessLimit::addressKey(clientAddress(request)));
    if (wait > 0) {
        tooMany(response, 429, wait);
    }
    return wait == 0;
}

void ServiceRoutes::report(const HttpRequest& request, const Later& later)
{
    HttpResponse limited;
    if (!allowed(reportLimit_, request, limited)) {
        later(std::move(limited));
        return;
    }
    // The callback may run after this method has returned, so it holds its own copy of later. The
    // body is passed on without a copy and lives as long as the request does.
    reports_.answer(request.body, clientAddress(request), later.resume, [this, later](ReportHandler::Answer answer) {
        HttpResponse response;
        // A status other than 200 means the report was not looked at. Every other outcome, a
        // refused or unstored report included, goes out as the text the game reads, with the
        // result as its first number.
        if (answer.status != 200) {
            tooMany(response, answer.status, answer.retryAfterSeconds);
        } else {
            response.setContent(reports_.replyText(answer.result), TextType);
        }
        later(std::move(response));
    });
}

// The button only chooses among fixed local addresses, so a request cannot send the browser to
// another site. The one value copied into an address is the game id, which gameParameter() keeps
// to digits. An unknown button is a 404.
void ServiceRoutes::redirect(const HttpRequest& request, HttpResponse& response)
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

void ServiceRoutes::memberPage(const HttpRequest& request, const Later& later)
{
    const Pages pages = pagesFor(request);
    const FormValues values = valuesOf(request);
    HttpResponse response;
    if (!values.allUtf8()) {
        html(response, 400, pages.badRequest("UTF-8"));
        later(std::move(response));
        return;
    }
    const std::optional<std::string> login = parameter(values, "loginname");
    const std::optional<std::string> password = parameter(values, "loginpassword");
    // An overlong value is refused with the same page as a wrong password. An empty password is
    // not refused here but goes on to the check.
    if (!login || !password || login->empty()) {
        html(response, 403, pages.loginRefused());
        later(std::move(response));
        return;
    }
    const StorageResult<Member> member = LoginMatch::resolve(storage_.findMember(*login), storage_, *login);
    if (member.failed()) {
        storageFailed(response, pages.unavailable());
        later(std::move(response));
        return;
    }
    // A login without a member is not refused here: it goes to the check with an empty hash, and a
    // failed check shows the same page as a wrong password. What the callback needs is captured by
    // value, as the locals may be gone when it runs. The login captured is the stored one, not the
    // one typed, and the reports are looked up under it.
    passwords_.check(*login, member ? member->passwordHash : std::string(), *password, clientAddress(request),
        later.resume,
        [this, later, pages, login = member ? member->login : std::string(), game = gameParameter(values)](
            PasswordCheck::Result checked) { later(memberPageAfter(pages, checked, login, game)); });
}

// Runs once the password check has ended. Limited and Busy are told apart from a refusal, because
// they say nothing about the password; any other outcome but Match gets the 403 page. The reports
// are not queried before a match.
HttpResponse ServiceRoutes::memberPageAfter(
    const Pages& pages, PasswordCheck::Result checked, const std::string& login, const std::string& game)
{
    HttpResponse response;
    if (checked.outcome == PasswordCheck::Outcome::Limited) {
        tooMany(response, 429, checked.retryAfterSeconds);
        return response;
    }
    if (checked.outcome == PasswordCheck::Outcome::Busy) {
        tooMany(response, 503, 1);
        return response;
    }
    if (checked.outcome != PasswordCheck::Outcome::Match) {
        html(response, 403, pages.loginRefused());
        return response;
    }
    const StorageResult<std::vector<ReportRow>> rows = storage_.memberReports(login, game, ListLimit);
    const StorageResult<std::int64_t> refused = storage_.wrongPasswordReports(login, game);
    // The list and the count come from separate queries, and the page needs both: if either fails
    // the answer is 503, not a page with half its figures.
    if (rows.failed() || refused.failed()) {
        storageFailed(response, pages.unavailable());
        return response;
    }
    html(response, 200, pages.memberReports(login, game, *rows, *refused));
    return response;
}

void ServiceRoutes::signUp(const HttpRequest& request, const Later& later)
{
    // Measured before the form is parsed: 8192 bytes pass, 8193 are answered 413 and the
    // connection is closed.
    if (request.body.size() > MaxFormBodyBytes) {
        HttpResponse tooLarge;
        tooLarge.status = 413;
        tooLarge.close = true;
        later(std::move(tooLarge));
        return;
    }
    const Pages pages = pagesFor(request);
    const FormValues values = valuesOf(request);
    const std::optional<std::string> login = parameter(values, "login");
    const std::optional<std::string> password = parameter(values, "password");
    const std::string shownLogin = login ? *login : std::string();
    HttpResponse response;
    // The order of the tests matters: each optional is checked before it is read, and the storage
    // is asked only about a login that keeps the rules. An invalid login is not put back into the
    // form, while the later refusals show it again.
    if (!values.allUtf8() || !login || !MemberRules::loginValid(*login)) {
        html(response, 400, pages.signUpForm(pages.loginInvalid(), ""));
    } else if (!password || !MemberRules::passwordValid(*password)) {
        html(response, 400, pages.signUpForm(pages.passwordInvalid(), shownLogin));
    } else if (!storage_.membersIgnoringCase(*login, 1).empty()) {
        // A login that differs from a member's only in case is taken too.
        html(response, 409, pages.signUpForm(pages.loginTaken(), shownLogin));
    } else {
        hasher_.hash(*password, [this, later, pages, login = *login](std::optional<std::string> hash) {
            // The hash's callback only hands the rest to a worker, since signedUp() waits for the
            // storage. The reply is sent from there, which is why this branch returns without one.
            later.resume([this, later, pages, login, hash] { later(signedUp(pages, login, hash)); });
        });
        return;
    }
    later(std::move(response));
}

HttpResponse ServiceRoutes::signedUp(
    const Pages& pages, const std::string& login, const std::optional<std::string>& hash)
{
    HttpResponse response;
    if (!hash) {
        // The hashes are all taken: soon again, like every refused hash.
        storageFailed(response, pages.signUpForm(pages.tryLater(), login));
        // Has to follow storageFailed(), which sets the longer wait meant for a database restart.
        response.setHeader("Retry-After", "1");
        return response;
    }
    const Storage::CreateResult created = storage_.createMember(login, *hash);
    switch (created) {
    case Storage::CreateResult::Created: html(response, 200, pages.signedUp(login)); break;
    // Reached when the login was taken between signUp()'s look and this insert; the answer is the
    // same 409 form.
    case Storage::CreateResult::Exists: html(response, 409, pages.signUpForm(pages.loginTaken(), login)); break;
    case Storage::CreateResult::Failed: storageFailed(response, pages.signUpForm(pages.tryLater(), login)); break;
    }
    return response;
}

void ServiceRoutes::sendGame(const HttpRequest& request, HttpResponse& response)
{
    const Pages pages = pagesFor(request);
    const FormValues values = valuesOf(request);
    const std::optional<std::string> from = parameter(values, "from");
    const std::optional<std::string> to = parameter(values, "to");
    const std::optional<std::string> machine = parameter(values, "computerid");
    // The sender may be left empty but the receiver may not. This comes before the rate limit, so
    // a mistyped form does not use up the client's allowance.
    if (!from || !to || !machine || !MemberRules::addressValid(*to) ||
        !(from->empty() || MemberRules::addressValid(*from)) || !MemberRules::machineIdValid(*machine)) {
        html(response, 400, pages.badRequest("from, to"));
        return;
    }
    if (!allowed(sendGameLimit_, request, response)) {
        return;
    }
    // Looked at after the limit, so a client over its allowance causes no storage query here.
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

void ServiceRoutes::forgottenPassword(const HttpRequest& request, HttpResponse& response)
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
    // An address that breaks the rules has been refused above without counting against the
    // allowance.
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

// A cap of 0 means no cap, and the storage is then not asked. With a cap of 100, the outbox is
// full from the 100th waiting message on.
bool ServiceRoutes::outboxFull()
{
    return settings_.outboxCap > 0 && storage_.outboxSize() >= settings_.outboxCap;
}

} // namespace velsker::service

#include "ScoreService.h"

#include "LanguageChoice.h"
#include "LogText.h"
#include "MemberRules.h"
#include "Pages.h"
#include "PasswordHasher.h"
#include "ReportHandler.h"
#include "Storage.h"
#include "UtcTime.h"
#include "online/ScoreProtocol.h"

#include <httplib.h>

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

Pages pagesFor(const httplib::Request& request)
{
    return Pages(LanguageChoice::fromAcceptLanguage(request.get_header_value("Accept-Language")));
}

// The parameter's value; nothing when it is longer than the limit.
std::optional<std::string> parameter(const httplib::Request& request, const char* name)
{
    std::string value = request.get_param_value(name);
    if (value.size() > MaxParameterBytes) {
        return std::nullopt;
    }
    return value;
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

std::string gameParameter(const httplib::Request& request)
{
    const std::optional<std::string> game = parameter(request, "gameid");
    return game && isGameId(*game) ? *game : std::to_string(ScoreProtocol::GameId);
}

void html(httplib::Response& response, int status, const std::string& body)
{
    response.status = status;
    response.set_content(body, HtmlType);
}

// The storage failed: 503 and when to come back, never an answer about the
// data. The body is the given page (a form keeps what was typed) or the
// plain "unavailable" page.
void storageFailed(httplib::Response& response, const std::string& body)
{
    html(response, 503, body);
    response.set_header("Retry-After", StorageRetryAfterSeconds);
}

} // namespace

class ScoreService::Routes {
public:
    Routes(Storage& storage, ServiceSettings settings)
        : storage_(storage)
        , settings_(std::move(settings))
        , reports_(storage, hasher_, settings_.fieldKey, settings_.announcedGame)
    {
        configure();
    }

    const ServiceSettings& settings() const { return settings_; }

    httplib::Server server;
    std::uint16_t port = 0;

private:
    void configure()
    {
        const std::size_t threads = settings_.workerThreads();
        server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        server.set_payload_max_length(settings_.maxPayloadBytes);
        server.set_read_timeout(settings_.readTimeoutSeconds, 0);
        server.set_write_timeout(settings_.writeTimeoutSeconds, 0);
        // Replies go out at once, not after the client's delayed ACK.
        server.set_tcp_nodelay(true);
        server.set_keep_alive_max_count(20);
        server.set_keep_alive_timeout(5);
        server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            // The path alone: the query may carry a password. Every field
            // from the request is escaped: a decoded %0A or %1B must not
            // forge a line or reach the terminal.
            std::fprintf(stderr, "%s %s %s %d\n", UtcTime::now().c_str(), LogText::escape(request.method).c_str(),
                LogText::escape(request.path.substr(0, 200)).c_str(), response.status);
        });
        server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content("internal error\n", TextType);
        });
        server.set_error_handler(
            httplib::Server::HandlerWithResponse([](const httplib::Request& request, httplib::Response& response) {
                if (response.body.empty()) {
                    const Pages pages = pagesFor(request);
                    response.set_content(response.status == 404
                            ? pages.notFound()
                            : pages.badRequest("HTTP " + std::to_string(response.status)),
                        HtmlType);
                }
                return httplib::Server::HandlerResponse::Handled;
            }));

        server.Post(
            std::string(ScoreProtocol::Target), [this](const httplib::Request& request, httplib::Response& response) {
                response.set_content(reports_.reply(request.body), TextType);
            });
        server.Get("/redirect.asp",
            [](const httplib::Request& request, httplib::Response& response) { redirect(request, response); });
        server.Get("/highscores.asp", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string game = gameParameter(request);
            const Pages pages = pagesFor(request);
            const StorageResult<std::vector<HighScore>> scores = storage_.highScores(game, ListLimit);
            if (scores.failed()) {
                storageFailed(response, pages.unavailable());
                return;
            }
            html(response, 200, pages.highScores(game, *scores));
        });
        server.Get("/user/default.asp",
            [this](const httplib::Request& request, httplib::Response& response) { memberPage(request, response); });
        server.Get("/signup.asp", [](const httplib::Request& request, httplib::Response& response) {
            html(response, 200, pagesFor(request).signUpForm("", ""));
        });
        server.Post("/signup.asp",
            [this](const httplib::Request& request, httplib::Response& response) { signUp(request, response); });
        server.Get("/sendgamefromgame.asp",
            [this](const httplib::Request& request, httplib::Response& response) { sendGame(request, response); });
        server.Get("/getpass.asp", [this](const httplib::Request& request, httplib::Response& response) {
            forgottenPassword(request, response);
        });
        server.Get("/version.asp", [](const httplib::Request& request, httplib::Response& response) {
            html(response, 200, pagesFor(request).newerVersion(gameParameter(request)));
        });
        server.Get("/dll/", [](const httplib::Request& request, httplib::Response& response) {
            html(response, 200, pagesFor(request).download());
        });
        server.Get("/about.asp", [](const httplib::Request& request, httplib::Response& response) {
            html(response, 200, pagesFor(request).about());
        });
        server.Get("/sponsor.asp", [](const httplib::Request& request, httplib::Response& response) {
            html(response, 200, pagesFor(request).sponsor());
        });
        server.Get("/competition.asp", [](const httplib::Request& request, httplib::Response& response) {
            html(response, 200, pagesFor(request).competition());
        });
        server.Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(Pages::highScoresAddress(), 302);
        });
        // Does nothing: a liveness probe, and the load benchmark's yardstick.
        server.Get("/ping",
            [](const httplib::Request&, httplib::Response& response) { response.set_content("ok\n", TextType); });
    }

    static void redirect(const httplib::Request& request, httplib::Response& response)
    {
        const std::string button = request.get_param_value("button");
        const std::string game = gameParameter(request);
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
        response.set_redirect(target, 302);
    }

    void memberPage(const httplib::Request& request, httplib::Response& response)
    {
        const Pages pages = pagesFor(request);
        const std::optional<std::string> login = parameter(request, "loginname");
        const std::optional<std::string> password = parameter(request, "loginpassword");
        StorageResult<Member> member = StorageResult<Member>::absent();
        if (login && password && !login->empty()) {
            member = storage_.findMember(*login);
        }
        if (member.failed()) {
            storageFailed(response, pages.unavailable());
            return;
        }
        if (!member || !hasher_.verify(member->passwordHash, *password)) {
            html(response, 403, pages.loginRefused());
            return;
        }
        const std::string game = gameParameter(request);
        const StorageResult<std::vector<ReportRow>> rows = storage_.memberReports(member->login, game, ListLimit);
        if (rows.failed()) {
            storageFailed(response, pages.unavailable());
            return;
        }
        html(response, 200, pages.memberReports(member->login, game, *rows));
    }

    void signUp(const httplib::Request& request, httplib::Response& response)
    {
        const Pages pages = pagesFor(request);
        const std::optional<std::string> login = parameter(request, "login");
        const std::optional<std::string> password = parameter(request, "password");
        const std::string shownLogin = login ? *login : std::string();
        if (!login || !MemberRules::loginValid(*login)) {
            html(response, 400, pages.signUpForm(pages.loginInvalid(), ""));
            return;
        }
        if (!password || !MemberRules::passwordValid(*password)) {
            html(response, 400, pages.signUpForm(pages.passwordInvalid(), shownLogin));
            return;
        }
        const std::optional<std::string> hash = hasher_.hash(*password);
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

    void sendGame(const httplib::Request& request, httplib::Response& response)
    {
        const Pages pages = pagesFor(request);
        const std::optional<std::string> from = parameter(request, "from");
        const std::optional<std::string> to = parameter(request, "to");
        const std::optional<std::string> machine = parameter(request, "computerid");
        if (!from || !to || !machine || to->empty()) {
            html(response, 400, pages.badRequest("from, to"));
            return;
        }
        if (!storage_.addOutboxMessage(
                OutboxMessage{"sendgame", *from, *to, *machine, gameParameter(request), UtcTime::now()})) {
            storageFailed(response, pages.unavailable());
            return;
        }
        html(response, 200, pages.gameOnItsWay(*to));
    }

    void forgottenPassword(const httplib::Request& request, httplib::Response& response)
    {
        // The same page whatever the address: it must not tell whether an
        // account has it. The mailer looks the address up. A request the
        // outbox did not take is not answered as sent: that says nothing
        // about the address either.
        const Pages pages = pagesFor(request);
        const std::optional<std::string> mail = parameter(request, "mail");
        if (mail && !mail->empty() &&
            !storage_.addOutboxMessage(
                OutboxMessage{"getpass", "", *mail, "", gameParameter(request), UtcTime::now()})) {
            storageFailed(response, pages.unavailable());
            return;
        }
        html(response, 200, pages.passwordRequested());
    }

    Storage& storage_;
    ServiceSettings settings_;
    PasswordHasher hasher_;
    ReportHandler reports_;
};

ScoreService::ScoreService(Storage& storage, ServiceSettings settings)
    : routes_(std::make_unique<Routes>(storage, std::move(settings)))
{
}

ScoreService::~ScoreService() = default;

bool ScoreService::bind()
{
    try {
        const ServiceSettings& settings = routes_->settings();
        int bound = -1;
        if (settings.port == 0) {
            bound = routes_->server.bind_to_any_port(settings.host);
        } else if (routes_->server.bind_to_port(settings.host, settings.port)) {
            bound = settings.port;
        }
        if (bound <= 0 || bound > 65535) {
            return false;
        }
        routes_->port = static_cast<std::uint16_t>(bound);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::uint16_t ScoreService::port() const
{
    return routes_->port;
}

bool ScoreService::run()
{
    if (routes_->port == 0) {
        return false;
    }
    try {
        return routes_->server.listen_after_bind();
    } catch (const std::exception&) {
        return false;
    }
}

bool ScoreService::running() const
{
    return routes_->server.is_running();
}

void ScoreService::stop()
{
    routes_->server.stop();
}

} // namespace velsker::service

#pragma once
// The score service's routes: the method and path each answers (a GET route
// answers HEAD too), whether its answer waits on the storage or a password
// hash, and the answers, made with the parts the service owns.

#include "HttpHandler.h"
#include "PasswordCheck.h"
#include "ServiceSettings.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velsker::service {

class AccessLog;
class PasswordHasher;
class Pages;
class PeerNetworks;
class PlayFiles;
class RateLimiter;
class ReportHandler;
class Storage;

class ServiceRoutes : public HttpHandler {
public:
    // The service's parts the answers use; they outlive the routes.
    struct Parts {
        Storage& storage;
        const ServiceSettings& settings;
        PasswordHasher& hasher;
        PasswordCheck& passwords;
        RateLimiter& reportLimit;
        RateLimiter& sendGameLimit;
        RateLimiter& passwordMailLimit;
        ReportHandler& reports;
        AccessLog& accessLog;
        PlayFiles& play;
        const PeerNetworks& proxies;
    };

    explicit ServiceRoutes(const Parts& parts);

    bool blocks(const HttpRequest& request) const override;
    HttpResponse answer(const HttpRequest& request) override;
    void answerLater(const HttpRequest& request, Reply reply, Resume resume) override;
    HttpResponse refusal(const HttpRequest& request, int status) override;
    void answered(const HttpRequest& request, const HttpResponse& response) override;

private:
    // An answer made later, perhaps on another thread than the one it
    // began on: it is sent with what every answer carries.
    struct Later {
        const HttpRequest& request;
        Reply reply;
        Resume resume;

        void operator()(HttpResponse response) const { reply(finished(request, std::move(response))); }
        // Runs a part of the answer; one that throws is answered 500.
        void guarded(const std::function<void()>& part) const
        {
            try {
                part();
            } catch (const std::exception&) {
                (*this)(internalError());
            }
        }
    };

    struct Route {
        std::string_view method;
        std::string_view path;
        bool blocks;
        void (ServiceRoutes::*answer)(const HttpRequest&, HttpResponse&);
        // The answers that wait for a password hash, made later.
        void (ServiceRoutes::*later)(const HttpRequest&, const Later&) = nullptr;
    };

    static HttpResponse internalError();
    static void guarded(HttpResponse& response, const std::function<void()>& part);
    static const Route* find(const HttpRequest& request);
    // What every answer carries, and the page of an error without one.
    static HttpResponse finished(const HttpRequest& request, HttpResponse response);
    void highScores(const HttpRequest& request, HttpResponse& response);
    void signUpForm(const HttpRequest& request, HttpResponse& response);
    void newerVersion(const HttpRequest& request, HttpResponse& response);
    void download(const HttpRequest& request, HttpResponse& response);
    void about(const HttpRequest& request, HttpResponse& response);
    void sponsor(const HttpRequest& request, HttpResponse& response);
    void competition(const HttpRequest& request, HttpResponse& response);
    void home(const HttpRequest&, HttpResponse& response);
    void ping(const HttpRequest&, HttpResponse& response);
    void play(const HttpRequest& request, HttpResponse& response);
    // The client's address: the peer's, or when the peer is a trusted
    // proxy the last one in X-Forwarded-For (the one the proxy itself
    // appended; the ones before come from the client).
    std::string clientAddress(const HttpRequest& request) const;
    // True when the client may go on; a 429 otherwise.
    bool allowed(RateLimiter& limit, const HttpRequest& request, HttpResponse& response);
    void report(const HttpRequest& request, const Later& later);
    void redirect(const HttpRequest& request, HttpResponse& response);
    void memberPage(const HttpRequest& request, const Later& later);
    // The member page once the password is checked.
    HttpResponse memberPageAfter(
        const Pages& pages, PasswordCheck::Result checked, const std::string& login, const std::string& game);
    void signUp(const HttpRequest& request, const Later& later);
    // The sign-up's answer once the password is hashed (nothing: it was
    // not).
    HttpResponse signedUp(const Pages& pages, const std::string& login, const std::optional<std::string>& hash);
    void sendGame(const HttpRequest& request, HttpResponse& response);
    void forgottenPassword(const HttpRequest& request, HttpResponse& response);
    bool outboxFull();

    Storage& storage_;
    const ServiceSettings& settings_;
    PasswordHasher& hasher_;
    PasswordCheck& passwords_;
    RateLimiter& reportLimit_;
    RateLimiter& sendGameLimit_;
    RateLimiter& passwordMailLimit_;
    ReportHandler& reports_;
    AccessLog& accessLog_;
    PlayFiles& play_;
    const PeerNetworks& proxies_;
};

} // namespace velsker::service

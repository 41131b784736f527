#pragma once
// The service's web pages: plain HTML5 with a small inline style sheet, no
// scripts, in German or English. Every value that comes from a request or
// the storage goes through Html::escape.

#include "LanguageChoice.h"
#include "Storage.h"

#include <string>
#include <string_view>
#include <vector>

namespace velsker::service {

class Pages {
public:
    explicit Pages(Language language)
        : language_(language)
    {
    }

    // The game's high-score page, which every page links to.
    static std::string highScoresAddress();

    std::string highScores(std::string_view gameId, const std::vector<HighScore>& scores) const;
    // The member's own reports, and how many with a wrong password were
    // refused (they are not shown: anybody could have sent them).
    std::string memberReports(std::string_view login, std::string_view gameId, const std::vector<ReportRow>& rows,
        std::int64_t refused) const;
    std::string loginRefused() const;
    // The sign-up form, with a message above it when there is one and the
    // login filled in again.
    std::string signUpForm(std::string_view message, std::string_view login) const;
    std::string signedUp(std::string_view login) const;
    std::string gameOnItsWay(std::string_view to) const;
    std::string passwordRequested() const;
    std::string newerVersion(std::string_view gameId) const;
    std::string download() const;
    std::string about() const;
    std::string sponsor() const;
    std::string competition() const;
    std::string notFound() const;
    // The browser game's page is not in the service's web root: how to
    // build it.
    std::string notBuilt() const;
    std::string badRequest(std::string_view reason) const;
    // The storage could not be read or written: nothing is said about the
    // data, only to come back later.
    std::string unavailable() const;

    // The sign-up form's messages.
    std::string loginInvalid() const;
    std::string passwordInvalid() const;
    std::string loginTaken() const;
    std::string tryLater() const;

private:
    std::string text(std::string_view german, std::string_view english) const;
    std::string page(std::string_view title, const std::string& body) const;
    // The link to the game in the browser.
    std::string playLink() const;

    Language language_;
};

} // namespace velsker::service

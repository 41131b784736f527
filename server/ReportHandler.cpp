#include "ReportHandler.h"

#include "GuessLimit.h"
#include "LoginMatch.h"
#include "PasswordHasher.h"
#include "Storage.h"
#include "UtcTime.h"
#include "online/Windows1252.h"

namespace velsker::service {

namespace {

ReportRow rowFor(const ReportForm& form)
{
    ReportRow row;
    static_cast<ReportForm&>(row) = form;
    // The password is checked, never kept.
    row.password.clear();
    if (const auto score = ScoreProtocol::readScore(form.score)) {
        row.scoreValue = score->value;
        row.marked = score->marked;
    }
    row.receivedAt = UtcTime::now();
    return row;
}

constexpr long BusyRetrySeconds = 1;

} // namespace

ReportHandler::ReportHandler(Storage& storage, PasswordHasher& hasher, GuessLimit& guesses, RecentReports& recent,
    FieldKey key, std::int32_t announcedGame)
    : storage_(storage)
    , members_(storage)
    , hasher_(hasher)
    , guesses_(guesses)
    , recent_(recent)
    , key_(key)
    , announcedGame_(announcedGame)
{
}

ReportHandler::Answer ReportHandler::answer(std::string_view body, const std::string& address)
{
    const std::optional<ReportForm> form = ScoreProtocol::parseBody(body, key_);
    if (!form) {
        return Answer{Malformed};
    }
    if (const std::optional<std::int32_t> seen = recent_.answered(form->login, body)) {
        return Answer{*seen};
    }
    const Answer answer = checked(*form, address);
    if (answer.status == 200 && answer.result != NotStored) {
        recent_.remember(form->login, body, answer.result);
    } else {
        // Not answered for good: the same report may come again at once.
        recent_.forget(form->login, body);
    }
    return answer;
}

ReportHandler::Answer ReportHandler::checked(const ReportForm& form, const std::string& address)
{
    ReportRow row = rowFor(form);
    // The check values cover the login's bytes as the game sent them.
    row.verified = ScoreProtocol::verify(form, key_);
    // The game sends Windows-1252; the pages and the storage speak UTF-8.
    row.login = Windows1252::toUtf8(form.login);
    if (const long wait = guesses_.waitFor(row.login, address)) {
        return Answer{0, 429, wait};
    }
    const StorageResult<Member> member = LoginMatch::resolve(members_.find(row.login), storage_, row.login);
    if (member.failed()) {
        // Whether the login is a member is not known: no answer about it,
        // and no row that would say it is not one.
        return Answer{NotStored};
    }
    if (!member) {
        // As slow as a member's wrong password, and not stored.
        if (hasher_.checkNobody(form.password) == PasswordHasher::Check::Busy) {
            return Answer{0, 503, BusyRetrySeconds};
        }
        guesses_.failed(row.login, address);
        ++unknownLogins_;
        return Answer{ScoreProtocol::UnknownLogin};
    }
    // Filed under the member's own login, whatever its case in the report.
    row.login = member->login;
    const PasswordHasher::Check password = hasher_.check(member->passwordHash, form.password);
    if (password == PasswordHasher::Check::Busy) {
        return Answer{0, 503, BusyRetrySeconds};
    }
    if (password == PasswordHasher::Check::Mismatch) {
        guesses_.failed(row.login, address);
        row.resultCode = ScoreProtocol::WrongPassword;
    } else if (!row.verified) {
        row.resultCode = FailedChecks;
    } else if (row.marked) {
        row.resultCode = MarkedScore;
    } else {
        row.resultCode = ScoreProtocol::Registered;
    }
    return Answer{storage_.storeReport(row) ? row.resultCode : NotStored};
}

std::string ReportHandler::replyText(std::int32_t result) const
{
    return std::to_string(result) + "\r\n" + std::to_string(announcedGame_) + "\r\n";
}

} // namespace velsker::service

#include "ReportHandler.h"

#include "LoginMatch.h"
#include "Storage.h"
#include "UtcTime.h"
#include "text/Windows1252.h"

#include <memory>
#include <utility>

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

ReportHandler::ReportHandler(
    Storage& storage, PasswordCheck& passwords, RecentReports& recent, FieldKey key, std::int32_t announcedGame)
    : storage_(storage)
    , members_(storage)
    , passwords_(passwords)
    , recent_(recent)
    , key_(key)
    , announcedGame_(announcedGame)
{
}

void ReportHandler::answer(
    std::string_view body, const std::string& address, const PasswordCheck::Resume& resume, Done done)
{
    const std::optional<ReportForm> form = ScoreProtocol::parseBody(body, key_);
    if (!form) {
        done(Answer{Malformed});
        return;
    }
    if (const std::optional<std::int32_t> seen = recent_.answered(form->login, body)) {
        done(Answer{*seen});
        return;
    }
    checked(*form, address, resume, [this, login = form->login, body, done = std::move(done)](Answer answer) {
        if (answer.status == 200 && answer.result != NotStored) {
            recent_.remember(login, body, answer.result);
        } else {
            // Not answered for good: the same report may come again at once.
            recent_.forget(login, body);
        }
        done(answer);
    });
}

void ReportHandler::checked(
    const ReportForm& form, const std::string& address, const PasswordCheck::Resume& resume, Done done)
{
    auto row = std::make_shared<ReportRow>(rowFor(form));
    // The check values cover the login's bytes as the game sent them.
    row->verified = ScoreProtocol::verify(form, key_);
    // The game sends Windows-1252; the pages and the storage speak UTF-8.
    row->login = Windows1252::toUtf8(form.login);
    const StorageResult<Member> member = LoginMatch::resolve(members_.find(row->login), storage_, row->login);
    if (member.failed()) {
        // Whether the login is a member is not known: no answer about it,
        // and no row that would say it is not one.
        done(Answer{NotStored});
        return;
    }
    const std::string typed = row->login;
    if (member) {
        // Filed under the member's own login, whatever its case in the report.
        row->login = member->login;
    }
    passwords_.check(typed, member ? member->passwordHash : std::string(), form.password, address, resume,
        [this, row, isMember = bool(member), done = std::move(done)](PasswordCheck::Result password) {
            if (password.outcome == PasswordCheck::Outcome::Limited) {
                done(Answer{0, 429, password.retryAfterSeconds});
            } else if (password.outcome == PasswordCheck::Outcome::Busy) {
                done(Answer{0, 503, BusyRetrySeconds});
            } else if (!isMember) {
                // As slow as a member's wrong password, and not stored.
                ++unknownLogins_;
                done(Answer{ScoreProtocol::UnknownLogin});
            } else {
                done(stored(*row, password));
            }
        });
}

ReportHandler::Answer ReportHandler::stored(ReportRow& row, PasswordCheck::Result password)
{
    if (password.outcome == PasswordCheck::Outcome::Mismatch) {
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

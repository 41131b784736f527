#include "ReportHandler.h"

#include "PasswordHasher.h"
#include "Storage.h"
#include "UtcTime.h"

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

} // namespace

ReportHandler::ReportHandler(Storage& storage, PasswordHasher& hasher, FieldKey key, std::int32_t announcedGame)
    : storage_(storage)
    , members_(storage)
    , hasher_(hasher)
    , key_(key)
    , announcedGame_(announcedGame)
{
}

std::int32_t ReportHandler::resultFor(std::string_view body)
{
    const std::optional<ReportForm> form = ScoreProtocol::parseBody(body, key_);
    if (!form) {
        return Malformed;
    }
    ReportRow row = rowFor(*form);
    row.verified = ScoreProtocol::verify(*form, key_);
    const StorageResult<Member> member = members_.find(form->login);
    if (member.failed()) {
        // Whether the login is a member is not known: no answer about it,
        // and no row that would say it is not one.
        return NotStored;
    }
    if (!member) {
        row.resultCode = ScoreProtocol::UnknownLogin;
    } else if (!hasher_.verify(member->passwordHash, form->password)) {
        row.resultCode = ScoreProtocol::WrongPassword;
    } else if (!row.verified) {
        row.resultCode = FailedChecks;
    } else if (row.marked) {
        row.resultCode = MarkedScore;
    } else {
        row.resultCode = ScoreProtocol::Registered;
    }
    return storage_.storeReport(row) ? row.resultCode : NotStored;
}

std::string ReportHandler::reply(std::string_view body)
{
    return std::to_string(resultFor(body)) + "\r\n" + std::to_string(announcedGame_) + "\r\n";
}

} // namespace velsker::service

#include "ReportHandler.h"

#include "PasswordHasher.h"
#include "Storage.h"
#include "UtcTime.h"

namespace velsker::service {

namespace {

ReportRow rowFor(const ReportForm& form)
{
    ReportRow row;
    row.login = form.login;
    row.gameId = form.gameId;
    row.score = form.score;
    row.bestGameTime = form.bestGameTime;
    row.totalPlayTime = form.totalPlayTime;
    row.cpuSpeed = form.cpuSpeed;
    row.system = form.system;
    row.checksum = form.checksum;
    row.fileSize = form.fileSize;
    row.loginCheck = form.loginCheck;
    row.fileCheck = form.fileCheck;
    row.machineId = form.machineId;
    row.spareNumber = form.spareNumber;
    row.bestScoreValue = form.bestScoreValue;
    row.bestScoreCheck = form.bestScoreCheck;
    row.spareText1 = form.spareText1;
    row.spareText2 = form.spareText2;
    row.spareText3 = form.spareText3;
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
    const std::optional<Member> member = storage_.findMember(form->login);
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

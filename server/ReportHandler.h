#pragma once
// Takes one score report's body and gives the reply's text: reads the form,
// checks the member and the password, the check values and the mark, and
// stores the report with the result it was given (one row, all or nothing).
// A body that does not read as a report is answered and never stored; nor
// is a report for a login that has no member (it is only counted), nor an
// exact repeat of a report the login sent within the duplicate window (it
// is answered as the first was). The password is checked by PasswordCheck:
// when that needs the slow hash, the answer is given later, and no thread
// waits for it meanwhile.

#include "MemberCache.h"
#include "PasswordCheck.h"
#include "RecentReports.h"
#include "online/ScoreProtocol.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velsker::service {

class Storage;

class ReportHandler {
public:
    // The reply's first number beside the protocol's 0 to 3.
    static constexpr std::int32_t Malformed = 4;
    static constexpr std::int32_t FailedChecks = 5;
    static constexpr std::int32_t MarkedScore = 6;
    static constexpr std::int32_t NotStored = 7;

    // What the report is answered: the result, or, when the report could
    // not be looked at, an HTTP status (429: too many password checks; 503:
    // the password hashes are all taken) and when to try again.
    struct Answer {
        std::int32_t result = 0;
        int status = 200;
        long retryAfterSeconds = 0;
    };
    using Done = std::function<void(Answer)>;

    // recent: the repeat filter, which may be shared with other instances.
    ReportHandler(
        Storage& storage, PasswordCheck& passwords, RecentReports& recent, FieldKey key, std::int32_t announcedGame);

    // Called on a worker; done is called once, on a worker too, perhaps
    // after this has returned (when the password needs the slow hash: see
    // PasswordCheck). The body must stay as it is until then. address: the
    // client's, which the guess limits count.
    void answer(std::string_view body, const std::string& address, const PasswordCheck::Resume& resume, Done done);
    // "<result>\r\n<announced game>\r\n", the text the game reads.
    std::string replyText(std::int32_t result) const;
    // The reports answered 2 (no such member) since the start.
    std::uint64_t unknownLogins() const { return unknownLogins_.load(); }

private:
    void checked(const ReportForm& form, const std::string& address, const PasswordCheck::Resume& resume, Done done);
    // The report stored with the result its password check gave.
    Answer stored(ReportRow& row, PasswordCheck::Result password);

    Storage& storage_;
    MemberCache members_;
    PasswordCheck& passwords_;
    RecentReports& recent_;
    FieldKey key_;
    std::int32_t announcedGame_;
    std::atomic<std::uint64_t> unknownLogins_{0};
};

} // namespace velsker::service

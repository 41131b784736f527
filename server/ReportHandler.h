#pragma once
// Takes one score report's body and gives the reply's text: reads the form,
// checks the member and the password, the check values and the mark, and
// stores the report with the result it was given (one row, all or nothing).
// A body that does not read as a report is answered and never stored; nor
// is a report for a login that has no member (it is only counted), nor an
// exact repeat of a report the login sent within the duplicate window (it
// is answered as the first was).

#include "MemberCache.h"
#include "RecentReports.h"
#include "online/ScoreProtocol.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace velsker::service {

class GuessLimit;
class PasswordHasher;
class Storage;

class ReportHandler {
public:
    // The reply's first number beside the protocol's 0 to 3.
    static constexpr std::int32_t Malformed = 4;
    static constexpr std::int32_t FailedChecks = 5;
    static constexpr std::int32_t MarkedScore = 6;
    static constexpr std::int32_t NotStored = 7;

    // What the report is answered: the result, or, when the report could
    // not be looked at, an HTTP status (429: too many failed password
    // checks; 503: the password hashes are all taken) and when to try again.
    struct Answer {
        std::int32_t result = 0;
        int status = 200;
        long retryAfterSeconds = 0;
    };

    // recent: the repeat filter, which may be shared with other instances.
    ReportHandler(Storage& storage, PasswordHasher& hasher, GuessLimit& guesses, RecentReports& recent, FieldKey key,
        std::int32_t announcedGame);

    // address: the client's, which failed password checks count against.
    Answer answer(std::string_view body, const std::string& address);
    // "<result>\r\n<announced game>\r\n", the text the game reads.
    std::string replyText(std::int32_t result) const;
    // The reports answered 2 (no such member) since the start.
    std::uint64_t unknownLogins() const { return unknownLogins_.load(); }

private:
    Answer checked(const ReportForm& form, const std::string& address);

    Storage& storage_;
    MemberCache members_;
    PasswordHasher& hasher_;
    GuessLimit& guesses_;
    RecentReports& recent_;
    FieldKey key_;
    std::int32_t announcedGame_;
    std::atomic<std::uint64_t> unknownLogins_{0};
};

} // namespace velsker::service

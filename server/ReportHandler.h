#pragma once
// Takes one score report's body and gives the reply's text: reads the form,
// checks the member and the password, the check values and the mark, and
// stores the report with the result it was given (one row, all or nothing).
// A body that does not read as a report is answered and never stored.

#include "MemberCache.h"
#include "online/ScoreProtocol.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velsker::service {

class PasswordHasher;
class Storage;

class ReportHandler {
public:
    // The reply's first number beside the protocol's 0 to 3.
    static constexpr std::int32_t Malformed = 4;
    static constexpr std::int32_t FailedChecks = 5;
    static constexpr std::int32_t MarkedScore = 6;
    static constexpr std::int32_t NotStored = 7;

    ReportHandler(Storage& storage, PasswordHasher& hasher, FieldKey key, std::int32_t announcedGame);

    // The result code alone.
    std::int32_t resultFor(std::string_view body);
    // "<result>\r\n<announced game>\r\n", the text the game reads.
    std::string reply(std::string_view body);

private:
    Storage& storage_;
    MemberCache members_;
    PasswordHasher& hasher_;
    FieldKey key_;
    std::int32_t announcedGame_;
};

} // namespace velsker::service

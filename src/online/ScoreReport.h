#pragma once
// The record of one run's online business: who the member is, the score to
// register with its check values, and the result of the last online call.
// The best score's counter keeps its two cells here for the whole run.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velsker {

struct ScoreReport {
    // Room for the texts, their terminating zero included.
    static constexpr std::size_t LoginNameSize = 129;
    static constexpr std::size_t PasswordSize = 17;
    static constexpr std::size_t ResultTextSize = 260;
    static constexpr std::size_t SpareTextSize = 257;

    std::string loginName;
    std::string password;
    std::int32_t score = 0;
    std::int32_t bestGameTime = 0;
    std::int32_t totalPlayTime = 0;
    std::uint8_t integrityFlag = 0;
    std::int32_t resultCode = 0;
    std::string resultText;
    std::int32_t newVersionId = 0;
    std::int32_t gameId = 0;
    std::int32_t spareNumber = 0;
    std::int32_t bestScoreValue = 0;
    std::int32_t bestScoreCheck = 0;
    // Sent with every report; nothing fills them.
    std::string spareText1;
    std::string spareText2;
    std::string spareText3;
};

} // namespace velsker

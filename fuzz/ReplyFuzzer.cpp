// Parses an arbitrary reply of the score server as the game reads it: a
// reply it takes keeps at most the room the report has for its text, and
// that text is the start of the trimmed reply.
#include "online/ScoreProtocol.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using velsker::ScoreProtocol;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto reply = ScoreProtocol::parseReply(text);
    if (!reply)
        return 0;
    if (reply->resultText.size() > ScoreProtocol::ResultTextLength ||
        !ScoreProtocol::trimText(text).starts_with(reply->resultText) || reply->resultText.empty())
        std::abort();
    return 0;
}

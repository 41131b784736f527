// Parses an arbitrary body as the score service reads a report. A body it
// takes must come out of buildBody again as one it reads the same way, and
// checking it must not trip over any value it let through.
#include "online/ScoreProtocol.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using velsker::ScoreProtocol;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto form = ScoreProtocol::parseBody(body, ScoreProtocol::DefaultFieldKey);
    if (!form)
        return 0;
    if (body.size() > ScoreProtocol::MaxBodyBytes)
        std::abort();
    ScoreProtocol::verify(*form, ScoreProtocol::DefaultFieldKey);
    const auto again = ScoreProtocol::parseBody(
        ScoreProtocol::buildBody(*form, ScoreProtocol::DefaultFieldKey), ScoreProtocol::DefaultFieldKey);
    if (!again || *again != *form)
        std::abort();
    return 0;
}

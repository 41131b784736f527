// Parses an arbitrary headless script.
#include "ports/headless/HeadlessScript.h"

#include <cstdint>
#include <string>
#include <string_view>

// Parses each input with a fresh script and checks no result, so only a crash, hang or sanitizer
// report fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velsker::HeadlessScript script;
    script.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

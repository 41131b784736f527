/*
 * Answers the program's questions about its system from the browser's own objects, through small
 * script functions.
 */
#include "ports/web/WebSystemInfo.h"

#include <emscripten.h>

#include <cstdlib>

namespace velsker {

namespace {

// clang-format off
EM_JS(int, velsker_random_bytes, (std::uint8_t* bytes, int count), {
    try {
        // The subarray is a view of the module's memory, so the values land directly in the
        // caller's buffer. More than 65536 bytes at once makes getRandomValues throw, which is
        // reported as failure.
        crypto.getRandomValues(HEAPU8.subarray(bytes, bytes + count));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(char*, velsker_platform_name, (), {
    const name = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || "";
    return allocateUTF8(name);
});
// clang-format on

} // namespace

bool WebSystemInfo::randomBytes(std::span<std::uint8_t> bytes)
{
    return velsker_random_bytes(bytes.data(), static_cast<int>(bytes.size())) != 0;
}

std::optional<SystemNames> WebSystemInfo::names()
{
    char* platform = velsker_platform_name();
    SystemNames names{"wasm32", platform ? platform : ""};
    std::free(platform);
    return names;
}

std::filesystem::path WebSystemInfo::programFile()
{
    return ProgramFile;
}

} // namespace velsker

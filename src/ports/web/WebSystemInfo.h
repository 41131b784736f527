#pragma once
// What the online features ask of the system, in the browser: random bytes
// from crypto.getRandomValues, the browser's platform as the system's
// names, and the WebAssembly module as the program's own file (the page
// puts the bytes it started the program from at ProgramFile).

#include "platform/SystemInfo.h"

namespace velsker {

class WebSystemInfo : public SystemInfo {
public:
    static constexpr const char* ProgramFile = "/velsker.wasm";

    bool randomBytes(std::span<std::uint8_t> bytes) override;
    std::optional<SystemNames> names() override;
    std::filesystem::path programFile() override;
};

} // namespace velsker

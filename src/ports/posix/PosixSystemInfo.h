#pragma once
// The system's facts on Linux and other POSIX systems: getrandom(2) with
// /dev/urandom behind it, uname(2), and /proc/self/exe.

#include "platform/SystemInfo.h"

namespace velsker {

class PosixSystemInfo : public SystemInfo {
public:
    bool randomBytes(std::span<std::uint8_t> bytes) override;
    std::optional<SystemNames> names() override;
    std::filesystem::path programFile() override;
};

} // namespace velsker

#pragma once
// The system's facts for a headless run. The processor's and the system's
// names and the program's own file are the real system's; the random
// bytes, which only a new computer identifier is made from, are all zero.
// A run whose settings hold no identifier then makes the same one every
// time, 00000000-0000-4000-8000-000000000000, and the send-game and member
// page links that carry it, and with them the state log, stay the same
// from run to run. An identifier the settings hold is used as it is.

#include "platform/SystemInfo.h"

#include <algorithm>

namespace velsker {

class HeadlessSystemInfo : public SystemInfo {
public:
    // The system must outlive this object.
    explicit HeadlessSystemInfo(SystemInfo& system)
        : system_(system)
    {
    }

    bool randomBytes(std::span<std::uint8_t> bytes) override
    {
        std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
        return true;
    }
    std::optional<SystemNames> names() override { return system_.names(); }
    std::filesystem::path programFile() override { return system_.programFile(); }

private:
    SystemInfo& system_;
};

} // namespace velsker

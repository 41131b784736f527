#pragma once
// What the online features ask of the operating system: random bytes for
// the computer's identifier, the processor's and the system's names for
// the score report, and where the running program's own file is.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace velsker {

struct SystemNames {
    // The processor's name as uname(2) gives it ("x86_64", "i686", ...).
    std::string machine;
    // The kernel's release, such as "6.1.0-18-amd64".
    std::string release;
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // Fills all of bytes from the system's random source; false when it
    // could not.
    virtual bool randomBytes(std::span<std::uint8_t> bytes) = 0;
    // None when the system does not tell.
    virtual std::optional<SystemNames> names() = 0;
    // A path by which the running program's file can be read.
    virtual std::filesystem::path programFile() = 0;
};

} // namespace velsker

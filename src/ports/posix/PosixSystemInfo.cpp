#include "ports/posix/PosixSystemInfo.h"

#include <sys/random.h>
#include <sys/utsname.h>

#include <cerrno>
#include <fstream>

namespace velsker {

bool PosixSystemInfo::randomBytes(std::span<std::uint8_t> bytes)
{
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled == bytes.size()) {
        return true;
    }
    // Where getrandom(2) is missing.
    std::ifstream source("/dev/urandom", std::ios::binary);
    return static_cast<bool>(
        source.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())));
}

std::optional<SystemNames> PosixSystemInfo::names()
{
    utsname names{};
    if (uname(&names) != 0) {
        return std::nullopt;
    }
    return SystemNames{names.machine, names.release};
}

std::filesystem::path PosixSystemInfo::programFile()
{
    return "/proc/self/exe";
}

} // namespace velsker

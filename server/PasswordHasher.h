#pragma once
// Passwords as salted slow hashes (libsodium's crypto_pwhash_str with the
// interactive limits). Each hash takes tens of megabytes for a tenth of a
// second, so only a few run at once: a flood of logins waits its turn
// instead of eating the machine's memory.

#include <optional>
#include <semaphore>
#include <string>

namespace velsker::service {

class PasswordHasher {
public:
    static constexpr int ConcurrentHashes = 2;

    // False when libsodium cannot start on this machine.
    static bool initialise();

    // The hash text; nothing when hashing failed (out of memory).
    std::optional<std::string> hash(const std::string& password);
    bool verify(const std::string& hashText, const std::string& password);

private:
    std::counting_semaphore<ConcurrentHashes> slots_{ConcurrentHashes};
};

} // namespace velsker::service

#pragma once
// Passwords as salted slow hashes (libsodium's crypto_pwhash_str with the
// interactive limits). Each hash takes tens of megabytes for a tenth of a
// second, so only a few run at once: a flood of logins waits its turn
// instead of eating the machine's memory.
//
// A member sends the same password with every report. Once a password has
// matched a stored hash, a keyed fast digest of it (BLAKE2b under a key
// made afresh at every start, never the password itself) is kept in
// memory beside that hash, so the member's next reports are checked at
// once. A wrong password is never remembered: it always costs the slow
// check, which keeps guessing slow.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <unordered_map>

namespace velsker::service {

class PasswordHasher {
public:
    static constexpr int ConcurrentHashes = 2;

    // False when libsodium cannot start on this machine.
    static bool initialise();

    // The hash text; nothing when hashing failed (out of memory).
    std::optional<std::string> hash(const std::string& password);
    bool verify(const std::string& hashText, const std::string& password);

    // Matched passwords remembered at most; beyond it the memory starts
    // afresh.
    static constexpr std::size_t RememberedMatches = 4096;

private:
    using Digest = std::array<std::uint8_t, 32>;
    Digest digest(const std::string& password) const;

    std::counting_semaphore<ConcurrentHashes> slots_{ConcurrentHashes};
    std::array<std::uint8_t, 32> digestKey_{};
    std::once_flag keyed_;
    std::mutex matchesMutex_;
    std::unordered_map<std::string, Digest> matches_;
};

} // namespace velsker::service

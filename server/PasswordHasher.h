#pragma once
// Passwords as salted slow hashes (libsodium's crypto_pwhash_str with the
// interactive limits). Each hash takes tens of megabytes for a tenth of a
// second, so only a few run at once, on threads of their own (WorkerPool):
// a flood of logins waits its turn, or is refused at once when too many
// wait, instead of eating the machine's memory or the request threads.
//
// A login that has no member is checked against a hash of a random
// password made once, so the answer takes as long as for a member's login
// and its timing does not tell whether the login exists.
//
// A member sends the same password with every report. Once a password has
// matched a stored hash, a keyed fast digest of it (BLAKE2b under a key
// made afresh at every start, never the password itself) is kept in
// memory beside that hash, so the member's next reports are checked at
// once. A wrong password is never remembered: it always costs the slow
// check, which keeps guessing slow.

#include "WorkerPool.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace velsker::service {

class PasswordHasher {
public:
    static constexpr int ConcurrentHashes = 2;
    static constexpr std::size_t DefaultQueueCapacity = 8;

    enum class Check { Match, Mismatch, Busy };

    // queueCapacity: the hashes that may wait for one of the
    // ConcurrentHashes threads; more are refused (Busy).
    explicit PasswordHasher(std::size_t queueCapacity = DefaultQueueCapacity);

    // False when libsodium cannot start on this machine.
    static bool initialise();

    // The hash text; nothing when hashing failed (out of memory) or the
    // queue was full.
    std::optional<std::string> hash(const std::string& password);
    Check check(const std::string& hashText, const std::string& password);
    // The same work as a check of a member's password, for a login that
    // has none: Mismatch, or Busy.
    Check checkNobody(const std::string& password);

    // Matched passwords remembered at most; beyond it the memory starts
    // afresh.
    static constexpr std::size_t RememberedMatches = 4096;

private:
    using Digest = std::array<std::uint8_t, 32>;
    Digest digest(const std::string& password) const;

    WorkerPool queue_;
    std::once_flag nobodyMade_;
    std::string nobodyHash_;
    std::array<std::uint8_t, 32> digestKey_{};
    std::once_flag keyed_;
    std::mutex matchesMutex_;
    std::unordered_map<std::string, Digest> matches_;
};

} // namespace velsker::service

#pragma once
// Passwords as salted slow hashes (libsodium's crypto_pwhash_str with the
// interactive limits). Each hash takes about 64 MiB for a tenth of a
// second, so they run on threads of their own, one a core by default, and
// never on the threads that answer requests: a check is handed to them
// with what to do once it is done, and whoever asked goes on meanwhile. A
// check waits its turn in a bounded queue; one offered when the queue is
// full is refused at once (Busy), and one that a thread has not taken up
// within the longest wait is refused then (Busy) without running.
//
// A login that has no member is checked against a hash of a random
// password made once, so the answer takes as long as for a member's login
// and its timing does not tell whether the login exists.
//
// A member sends the same password with every report. Once a password has
// matched a stored hash, a keyed fast digest of it (BLAKE2b under a key
// made afresh at every start, never the password itself) is kept in
// memory beside that hash, so the member's next reports are checked at
// once (remembered()). A wrong password is never remembered: it always
// costs the slow check, which keeps guessing slow.

#include "WorkerPool.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace velsker::service {

class PasswordHasher {
public:
    static constexpr std::size_t DefaultQueueCapacity = 1024;
    static constexpr std::chrono::seconds DefaultMaxWait{5};

    enum class Check { Match, Mismatch, Busy };
    using Checked = std::function<void(Check)>;
    // The hash text; nothing when hashing failed (out of memory) or it was
    // refused (Busy).
    using Hashed = std::function<void(std::optional<std::string>)>;

    // threads: 0 is one a core (defaultThreads()). queueCapacity: the
    // checks that may wait for a thread (0: any number). maxWait: how long
    // one may wait before a thread takes it up (0: for ever).
    explicit PasswordHasher(std::size_t threads = 0, std::size_t queueCapacity = DefaultQueueCapacity,
        std::chrono::milliseconds maxWait = DefaultMaxWait);

    // False when libsodium cannot start on this machine.
    static bool initialise();
    // The cores this process may run on (its CPU affinity, which taskset
    // and container limits narrow), else the machine's; at least 1.
    static std::size_t defaultThreads();

    // Whether the password is the one whose digest is remembered for the
    // hash text: no hash is run, and false says nothing.
    bool remembered(const std::string& hashText, const std::string& password);
    // The slow check: done is called once, on a hash thread, or at once on
    // the caller's thread when the check is refused (Busy) or the hash
    // text is not one.
    void check(const std::string& hashText, const std::string& password, Checked done);
    // The same work as a check of a member's password, for a login that
    // has none: Mismatch, or Busy.
    void checkNobody(const std::string& password, Checked done);
    // A new hash of the password, called back like check().
    void hash(const std::string& password, Hashed done);
    // The same, waiting for it (for the tests and tools that make members).
    std::optional<std::string> hash(const std::string& password);

    // Drops the checks that wait (nobody is called back for them), lets the
    // running ones end and refuses every later one (Busy).
    void stop();

    // Matched passwords remembered at most; beyond it the memory starts
    // afresh.
    static constexpr std::size_t RememberedMatches = 4096;

private:
    using Digest = std::array<std::uint8_t, 32>;
    Digest digest(const std::string& password);
    // Runs the work on a hash thread, or calls refused: at once when the
    // queue is full, or on the hash thread when the work waited too long.
    void enqueue(std::function<void()> work, std::function<void()> refused);
    bool verify(const std::string& hashText, const std::string& password);

    const std::chrono::milliseconds maxWait_;
    WorkerPool queue_;
    std::once_flag nobodyMade_;
    std::string nobodyHash_;
    std::array<std::uint8_t, 32> digestKey_{};
    std::once_flag keyed_;
    std::mutex matchesMutex_;
    std::unordered_map<std::string, Digest> matches_;
};

} // namespace velsker::service

/*
 * Runs libsodium's password hashes as jobs on a worker pool and reports the results through
 * callbacks. The two checks and the callback form of hash pair their work with a refusal and hand
 * both to enqueue, which calls one of them unless the pool drops the job. A match found by verify
 * leaves a digest in matches_, which remembered reads under the same mutex. initialise has to
 * succeed first, since the random and hash calls rely on it.
 */
#include "PasswordHasher.h"

#include <sodium.h>

#include <future>
#include <memory>
#include <thread>
#include <utility>

#include <sched.h>

namespace velsker::service {

PasswordHasher::PasswordHasher(std::size_t threads, std::size_t queueCapacity, std::chrono::milliseconds maxWait)
    : maxWait_(maxWait)
    , queue_(threads == 0 ? defaultThreads() : threads, queueCapacity)
{
}

bool PasswordHasher::initialise()
{
    // sodium_init gives 0 the first time, 1 when it has already run and -1 on failure, so a
    // repeated call still counts as success.
    return sodium_init() >= 0;
}

std::size_t PasswordHasher::defaultThreads()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<std::size_t>(CPU_COUNT(&cores));
    }
    // hardware_concurrency may give 0 when the count is unknown, which would leave the pool
    // without a thread.
    const unsigned machine = std::thread::hardware_concurrency();
    return machine == 0 ? 1 : machine;
}

PasswordHasher::Digest PasswordHasher::digest(const std::string& password)
{
    // The key is made once, at the first digest; afterwards it is only read.
    std::call_once(keyed_, [this] { randombytes_buf(digestKey_.data(), digestKey_.size()); });
    Digest out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(password.data()), password.size(),
        digestKey_.data(), digestKey_.size());
    return out;
}

bool PasswordHasher::remembered(const std::string& hashText, const std::string& password)
{
    // Computed before the lock is taken, so the mutex is held only for the lookup and the
    // comparison.
    const Digest typed = digest(password);
    const std::lock_guard lock(matchesMutex_);
    // The key is the stored hash text, not the login: once a member's hash changes, the old digest
    // is no longer found.
    const auto known = matches_.find(hashText);
    // sodium_memcmp takes the same time wherever the bytes differ, unlike memcmp.
    return known != matches_.end() && sodium_memcmp(known->second.data(), typed.data(), typed.size()) == 0;
}

void PasswordHasher::enqueue(std::function<void()> work, std::function<void()> refused)
{
    const auto queued = std::chrono::steady_clock::now();
    // Both are shared: the job may be dropped unrun when the pool stops, and
    // then the caller is not called back, but a refused offer calls back here.
    auto shared =
        std::make_shared<std::pair<std::function<void()>, std::function<void()>>>(std::move(work), std::move(refused));
    const bool taken = queue_.submit([this, queued, shared] {
        // The age is looked at only when a thread takes the job up: with a limit of 5 s, a job
        // reached after 6 s is refused then, not at the fifth second.
        if (maxWait_.count() > 0 && std::chrono::steady_clock::now() - queued > maxWait_) {
            shared->second();
            return;
        }
        shared->first();
    });
    if (!taken) {
        shared->second();
    }
}

bool PasswordHasher::verify(const std::string& hashText, const std::string& password)
{
    if (crypto_pwhash_str_verify(hashText.c_str(), password.data(), password.size()) != 0) {
        return false;
    }
    const Digest typed = digest(password);
    const std::lock_guard lock(matchesMutex_);
    // At 4096 entries the whole map goes, even if this hash text is already in it; a member
    // dropped this way pays for one more slow check.
    if (matches_.size() >= RememberedMatches) {
        matches_.clear();
    }
    matches_[hashText] = typed;
    return true;
}

void PasswordHasher::check(const std::string& hashText, const std::string& password, Checked done)
{
    // crypto_pwhash_STRBYTES counts the closing NUL, so a text of that length or longer cannot be
    // a hash.
    if (hashText.empty() || hashText.size() >= crypto_pwhash_STRBYTES) {
        done(Check::Mismatch);
        return;
    }
    // The work and the refusal both need the callback, which can be moved only once, so they share
    // it.
    auto shared = std::make_shared<Checked>(std::move(done));
    enqueue(
        [this, hashText, password, shared] { (*shared)(verify(hashText, password) ? Check::Match : Check::Mismatch); },
        [shared] { (*shared)(Check::Busy); });
}

void PasswordHasher::checkNobody(const std::string& password, Checked done)
{
    auto shared = std::make_shared<Checked>(std::move(done));
    enqueue(
        [this, password, shared] {
            // Made once, at the first login that has no member, on a hash
            // thread like every hash.
            std::call_once(nobodyMade_, [this] {
                // Sixteen random bytes are hashed; the seventeenth stays zero and is left out by
                // size() - 1.
                std::array<char, 17> random{};
                randombytes_buf(random.data(), random.size() - 1);
                char out[crypto_pwhash_STRBYTES];
                if (crypto_pwhash_str(out, random.data(), random.size() - 1, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0) {
                    nobodyHash_ = out;
                }
            });
            if (!nobodyHash_.empty()) {
                // Only the time it takes counts: no password matches it.
                [[maybe_unused]] const int verified =
                    crypto_pwhash_str_verify(nobodyHash_.c_str(), password.data(), password.size());
            }
            (*shared)(Check::Mismatch);
        },
        [shared] { (*shared)(Check::Busy); });
}

void PasswordHasher::hash(const std::string& password, Hashed done)
{
    auto shared = std::make_shared<Hashed>(std::move(done));
    enqueue(
        [password, shared] {
            // The text written here carries the salt and the limits beside the hash, so a later
            // check needs nothing else stored.
            char out[crypto_pwhash_STRBYTES];
            if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                    crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
                (*shared)(std::nullopt);
                return;
            }
            (*shared)(std::string(out));
        },
        [shared] { (*shared)(std::nullopt); });
}

std::optional<std::string> PasswordHasher::hash(const std::string& password)
{
    auto made = std::make_shared<std::promise<std::optional<std::string>>>();
    std::future<std::optional<std::string>> result = made->get_future();
    hash(password, [made](std::optional<std::string> text) { made->set_value(std::move(text)); });
    try {
        return result.get();
    } catch (const std::future_error&) {
        // Dropped unrun: the hasher stopped.
        return std::nullopt;
    }
}

void PasswordHasher::stop()
{
    queue_.stop();
}

} // namespace velsker::service

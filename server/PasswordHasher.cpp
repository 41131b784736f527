/*
 * Hashes and checks passwords through a small worker queue, so that a full queue comes back as
 * nothing or Busy and not as a wrong password. check first looks for a remembered digest beside
 * the stored hash; without a match it runs the slow verification and remembers a success.
 * checkNobody takes the same path with a hash that belongs to no member.
 */
#include "PasswordHasher.h"

#include <sodium.h>

namespace velsker::service {

PasswordHasher::PasswordHasher(std::size_t queueCapacity)
    : queue_(ConcurrentHashes, queueCapacity)
{
}

bool PasswordHasher::initialise()
{
    // libsodium returns 1 when it is already initialised, so a repeated call succeeds; only a
    // negative result is a failure.
    return sodium_init() >= 0;
}

std::optional<std::string> PasswordHasher::hash(const std::string& password)
{
    char out[crypto_pwhash_STRBYTES];
    bool made = false;
    // The job writes to out and made on this stack, so run must not return while the job can still
    // run.
    const bool ran = queue_.run([&] {
        made = crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                   crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
    });
    if (!ran || !made) {
        return std::nullopt;
    }
    return std::string(out);
}

PasswordHasher::Digest PasswordHasher::digest(const std::string& password) const
{
    // digestKey_ must be filled before this runs; check sees to that through keyed_.
    Digest out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(password.data()), password.size(),
        digestKey_.data(), digestKey_.size());
    return out;
}

PasswordHasher::Check PasswordHasher::checkNobody(const std::string& password)
{
    // Made once, at the first login that has no member.
    std::call_once(nobodyMade_, [this] {
        // 16 random bytes; the last element stays zero and is not hashed.
        std::array<char, 17> random{};
        randombytes_buf(random.data(), random.size() - 1);
        char out[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(out, random.data(), random.size() - 1, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0) {
            nobodyHash_ = out;
        }
    });
    const Check checked = check(nobodyHash_, password);
    // Even a match is reported as Mismatch, so a login without a member can never get in.
    return checked == Check::Busy ? Check::Busy : Check::Mismatch;
}

PasswordHasher::Check PasswordHasher::check(const std::string& hashText, const std::string& password)
{
    if (hashText.empty() || hashText.size() >= crypto_pwhash_STRBYTES) {
        return Check::Mismatch;
    }
    // The key is made once, at the first check; the digest needs no lock.
    std::call_once(keyed_, [this] { randombytes_buf(digestKey_.data(), digestKey_.size()); });
    const Digest typed = digest(password);
    {
        const std::lock_guard lock(matchesMutex_);
        // The key is the hash text, not the login: once a member's stored hash changes, the old
        // digest is no longer found for it.
        const auto known = matches_.find(hashText);
        if (known != matches_.end() && sodium_memcmp(known->second.data(), typed.data(), typed.size()) == 0) {
            return Check::Match;
        }
    }
    // matchesMutex_ is free during the slow check, so remembered members are not held up by it.
    bool matched = false;
    if (!queue_.run(
            [&] { matched = crypto_pwhash_str_verify(hashText.c_str(), password.data(), password.size()) == 0; })) {
        return Check::Busy;
    }
    if (matched) {
        const std::lock_guard lock(matchesMutex_);
        if (matches_.size() >= RememberedMatches) {
            matches_.clear();
        }
        matches_[hashText] = typed;
    }
    return matched ? Check::Match : Check::Mismatch;
}

} // namespace velsker::service

#include "PasswordHasher.h"

#include <sodium.h>

namespace velsker::service {

namespace {

// Gives the slot back on every way out.
struct SlotGuard {
    explicit SlotGuard(std::counting_semaphore<PasswordHasher::ConcurrentHashes>& s)
        : slots(s)
    {
        slots.acquire();
    }
    ~SlotGuard() { slots.release(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;
    std::counting_semaphore<PasswordHasher::ConcurrentHashes>& slots;
};

} // namespace

bool PasswordHasher::initialise()
{
    return sodium_init() >= 0;
}

std::optional<std::string> PasswordHasher::hash(const std::string& password)
{
    char out[crypto_pwhash_STRBYTES];
    const SlotGuard slot(slots_);
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return std::nullopt;
    }
    return std::string(out);
}

PasswordHasher::Digest PasswordHasher::digest(const std::string& password) const
{
    Digest out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(password.data()), password.size(),
        digestKey_.data(), digestKey_.size());
    return out;
}

bool PasswordHasher::verify(const std::string& hashText, const std::string& password)
{
    if (hashText.empty() || hashText.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    // The key is made once, at the first check; the digest needs no lock.
    std::call_once(keyed_, [this] { randombytes_buf(digestKey_.data(), digestKey_.size()); });
    const Digest typed = digest(password);
    {
        const std::lock_guard lock(matchesMutex_);
        const auto known = matches_.find(hashText);
        if (known != matches_.end() && sodium_memcmp(known->second.data(), typed.data(), typed.size()) == 0) {
            return true;
        }
    }
    bool matched = false;
    {
        const SlotGuard slot(slots_);
        matched = crypto_pwhash_str_verify(hashText.c_str(), password.data(), password.size()) == 0;
    }
    if (matched) {
        const std::lock_guard lock(matchesMutex_);
        if (matches_.size() >= RememberedMatches) {
            matches_.clear();
        }
        matches_[hashText] = typed;
    }
    return matched;
}

} // namespace velsker::service

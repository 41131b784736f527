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

bool PasswordHasher::initialise() { return sodium_init() >= 0; }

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

bool PasswordHasher::verify(const std::string& hashText, const std::string& password)
{
    if (hashText.empty() || hashText.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    const SlotGuard slot(slots_);
    return crypto_pwhash_str_verify(hashText.c_str(), password.data(), password.size()) == 0;
}

} // namespace velsker::service

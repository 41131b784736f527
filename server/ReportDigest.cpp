/*
 * Makes keys and digests with libsodium: a key comes from random bytes or from a secret, and of()
 * then hashes a report under it.
 */
#include "ReportDigest.h"

#include <sodium.h>

#include <cstdlib>

namespace velsker::service {

ReportDigest::Key ReportDigest::randomKey()
{
    // Safe to call again; the random source needs it once.
    if (sodium_init() < 0) {
        // Without a working random source there is no key to go on with.
        std::abort();
    }
    Key key{};
    randombytes_buf(key.data(), key.size());
    return key;
}

ReportDigest::Key ReportDigest::keyFrom(std::string_view secret)
{
    Key key{};
    // Hashed without a key, so the same secret gives the same key on each instance.
    crypto_generichash(
        key.data(), key.size(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr, 0);
    return key;
}

std::string ReportDigest::of(std::string_view report, const Key& key)
{
    std::array<unsigned char, 32> digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(report.data()),
        report.size(), key.data(), key.size());
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

} // namespace velsker::service

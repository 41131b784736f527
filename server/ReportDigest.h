#pragma once
// The keyed digest under which the repeat filter keeps a report: BLAKE2b
// of the login and the whole body (which holds the password) under a
// secret key, so that what is kept tells nothing of the password, even
// beside the stored report's other fields. The key is never logged or
// shown.

#include <array>
#include <string>
#include <string_view>

namespace velsker::service {

class ReportDigest {
public:
    using Key = std::array<unsigned char, 32>;

    // A key made at random.
    static Key randomKey();
    // A key made from the operator's secret (any length).
    static Key keyFrom(std::string_view secret);
    // The report's 32-byte digest under the key.
    static std::string of(std::string_view report, const Key& key);
};

} // namespace velsker::service

#pragma once
// What a login and a password must look like to sign up.

#include <cstddef>
#include <string_view>

namespace velsker::service {

class MemberRules {
public:
    static constexpr std::size_t MaxLoginBytes = 64;
    static constexpr std::size_t MaxPasswordBytes = 16;

    // An e-mail-like text: something, one '@', a domain with a dot, no
    // spaces or control characters, at most MaxLoginBytes.
    static bool loginValid(std::string_view login);
    // 1 to MaxPasswordBytes bytes without control characters.
    static bool passwordValid(std::string_view password);
};

} // namespace velsker::service

#pragma once
// What a login and a password must look like to sign up, and what the
// outbox takes of a message's address and machine id.

#include <cstddef>
#include <string_view>

namespace velsker::service {

class MemberRules {
public:
    static constexpr std::size_t MaxLoginBytes = 64;
    static constexpr std::size_t MaxPasswordBytes = 16;
    static constexpr std::size_t MaxAddressBytes = 254;

    // An e-mail-like text: something, one '@', a domain with a dot, no
    // spaces or control characters (C1 controls and the characters that
    // turn the text's direction included), UTF-8, at most MaxLoginBytes.
    static bool loginValid(std::string_view login);
    // One mail address as the outbox takes it: shaped like a login, at most
    // MaxAddressBytes of UTF-8, and none of the characters that would make
    // it a list or a header in a mailer's hands (CR, LF and every other
    // control character, spaces, , ; < > " ( ) [ ] \).
    static bool addressValid(std::string_view address);
    // 1 to MaxPasswordBytes bytes without control characters.
    static bool passwordValid(std::string_view password);
    // UTF-8 without control characters: the machine id the outbox keeps
    // beside an address.
    static bool machineIdValid(std::string_view machineId);
};

} // namespace velsker::service

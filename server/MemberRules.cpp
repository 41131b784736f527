/*
 * Decides whether logins, addresses, passwords and machine ids are acceptable, by length limits, a
 * shared byte scan and, for logins and addresses, a shared shape test.
 */
#include "MemberRules.h"

#include "TextEncoding.h"

namespace velsker::service {

namespace {

bool hasControlOrSpace(std::string_view text, bool spaceAllowed)
{
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative, count as below 0x20 and have
        // all non-ASCII text refused.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (!spaceAllowed && byte == ' ')) {
            return true;
        }
    }
    return false;
}

// One '@' with something before it and a domain with a dot after it.
bool shapedLikeAddress(std::string_view login)
{
    const std::size_t at = login.find('@');
    if (at == 0 || at == std::string_view::npos || login.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    const std::string_view domain = login.substr(at + 1);
    const std::size_t dot = domain.find('.');
    return dot != std::string_view::npos && dot != 0 && domain.back() != '.';
}

} // namespace

bool MemberRules::loginValid(std::string_view login)
{
    return !login.empty() && login.size() <= MaxLoginBytes && !hasControlOrSpace(login, false) &&
        shapedLikeAddress(login);
}

bool MemberRules::addressValid(std::string_view address)
{
    return !address.empty() && address.size() <= MaxAddressBytes && !hasControlOrSpace(address, false) &&
        address.find_first_of(",;<>\"()[]\\") == std::string_view::npos && TextEncoding::isUtf8(address) &&
        shapedLikeAddress(address);
}

bool MemberRules::passwordValid(std::string_view password)
{
    return !password.empty() && password.size() <= MaxPasswordBytes && !hasControlOrSpace(password, true);
}

bool MemberRules::machineIdValid(std::string_view machineId)
{
    // An empty machine id passes, and no length limit applies here.
    return !hasControlOrSpace(machineId, true) && TextEncoding::isUtf8(machineId);
}

} // namespace velsker::service

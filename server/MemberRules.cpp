#include "MemberRules.h"

namespace velsker::service {

namespace {

bool hasControlOrSpace(std::string_view text, bool spaceAllowed)
{
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (!spaceAllowed && byte == ' ')) {
            return true;
        }
    }
    return false;
}

} // namespace

bool MemberRules::loginValid(std::string_view login)
{
    if (login.empty() || login.size() > MaxLoginBytes || hasControlOrSpace(login, false)) {
        return false;
    }
    const std::size_t at = login.find('@');
    if (at == 0 || at == std::string_view::npos || login.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    const std::string_view domain = login.substr(at + 1);
    const std::size_t dot = domain.find('.');
    return dot != std::string_view::npos && dot != 0 && domain.back() != '.';
}

bool MemberRules::passwordValid(std::string_view password)
{
    return !password.empty() && password.size() <= MaxPasswordBytes && !hasControlOrSpace(password, true);
}

} // namespace velsker::service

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

// A C1 control (U+0080 to U+009F) or a character that turns the direction
// of the text around it (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069): invisible on a page, they would let one login pass for
// another. The text is UTF-8.
bool hasHiddenControl(std::string_view text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if ((lead == 0xC2 && next <= 0x9F) || (lead == 0xD8 && next == 0x9C)) {
            return true;
        }
        if (lead == 0xE2 && i + 2 < text.size()) {
            const auto last = static_cast<unsigned char>(text[i + 2]);
            if ((next == 0x80 && (last == 0x8E || last == 0x8F || (last >= 0xAA && last <= 0xAE))) ||
                (next == 0x81 && last >= 0xA6 && last <= 0xA9)) {
                return true;
            }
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
        TextEncoding::isUtf8(login) && !hasHiddenControl(login) && shapedLikeAddress(login);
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

#include "PublicName.h"

namespace velsker::service {

namespace {

// The bytes of the UTF-8 character that starts the text (one byte for a
// byte that starts none).
std::size_t firstCharacterBytes(std::string_view text)
{
    std::size_t length = 1;
    while (length < text.size() && length < 4 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return text.empty() ? 0 : length;
}

} // namespace

std::string PublicName::of(std::string_view login)
{
    const std::size_t at = login.find('@');
    if (at == std::string_view::npos) {
        return std::string(login);
    }
    const std::string_view domain = login.substr(at + 1);
    std::string name(login.substr(0, at + 1));
    if (!domain.empty()) {
        name += domain.substr(0, firstCharacterBytes(domain));
        name += "…";
    }
    return name;
}

} // namespace velsker::service

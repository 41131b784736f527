#include "LoginMatch.h"

namespace velsker::service {

std::optional<Member> LoginMatch::resolve(std::optional<Member> exact, Storage& storage, const std::string& login)
{
    if (exact) {
        return exact;
    }
    std::vector<Member> alike = storage.membersIgnoringCase(login, 2);
    if (alike.size() != 1) {
        return std::nullopt;
    }
    return std::move(alike.front());
}

} // namespace velsker::service

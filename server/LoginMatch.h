#pragma once
// How a login given in a report or a form finds its member: the member
// whose login is exactly that one; else the one member whose login differs
// from it only in the case of A-Z; else none (no member, or several that
// differ only in case, which older databases may hold: each of them keeps
// working under its exact login). A lookup that failed stays a failure,
// never "no member".

#include "Storage.h"

#include <optional>
#include <string>

namespace velsker::service {

class LoginMatch {
public:
    static StorageResult<Member> resolve(StorageResult<Member> exact, Storage& storage, const std::string& login);
};

} // namespace velsker::service

#pragma once
// How the public pages name a member. A login is an e-mail address; shown
// in full on a page anybody can read, every member's address would be
// there for the taking. The public name keeps the part before the '@' and
// the domain's first letter ("ann@b…"): enough for players to find
// themselves and each other, too little to write to.

#include <string>
#include <string_view>

namespace velsker::service {

class PublicName {
public:
    // The login's public name; a login without an '@' (none is signed up
    // so, but a database edited by hand may hold one) is shown as it is.
    static std::string of(std::string_view login);
};

} // namespace velsker::service

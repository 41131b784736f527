#pragma once
// Web addresses as the program hands them to the browser: the canonical
// form of an address and the percent-encoding of a value in its query.

#include <string>
#include <string_view>

namespace velsker {

class UrlCodec {
public:
    virtual ~UrlCodec() = default;
    // A value for a query, percent-encoded whole (every byte but letters,
    // digits and -._~), so what a user typed cannot add parameters, cut
    // the address or change its path.
    virtual std::string queryValue(std::string_view text) const = 0;
    // The address in canonical form (characters that may not stand in an
    // address percent-encoded); empty when it is not a web address.
    virtual std::string canonical(std::string_view address) const = 0;
};

} // namespace velsker

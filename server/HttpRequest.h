#pragma once
// One HTTP request as the routes see it, read whole by the server: the
// method and target as sent, the target's path percent-decoded, the header
// fields in their order, the body, and the peer's address.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velsker::service {

struct HttpRequest {
    std::string method;
    // As sent: the path and the query.
    std::string target;
    // The target's path without the query, with %XX decoded.
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The peer's IP address, as text.
    std::string remoteAddress;

    // The first value of the field, its name compared ignoring case;
    // empty when it is absent.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
    std::size_t headerCount(std::string_view name) const;

    // The path of a target ("/a%20b?c" gives "/a b"), '+' kept as it is.
    static std::string pathOf(std::string_view target);
};

} // namespace velsker::service

#pragma once
// The answer to one HTTP request as the routes make it: the status, the
// header fields, the body, and whether the connection ends after it.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velsker::service {

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Bytes shared with other answers (a file's, kept once however many
    // answers send it), sent in place of body when set: an answer holds
    // them, never a copy of its own.
    std::shared_ptr<const std::string> sharedBody;
    // The answer to a HEAD made without its body (a file's, which reads
    // nothing for a HEAD): the length the body has, or nothing when that
    // is not known without making it, and then no Content-Length is sent.
    bool bodyLeftOut = false;
    std::optional<std::size_t> leftOutLength;
    // The connection is closed once the answer is sent.
    bool close = false;

    // Sets the field, replacing a value it had.
    void setHeader(std::string_view name, std::string value);
    // The field's value; empty when it is not set.
    std::string header(std::string_view name) const;
    void setContent(std::string text, std::string_view type);
    // A redirect to the target, with no body.
    void redirect(std::string target, int redirectStatus = 302);
};

} // namespace velsker::service

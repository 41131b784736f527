#include "RequestFraming.h"

#include <boost/beast/core/string.hpp>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace velsker::service {

namespace http = boost::beast::http;

namespace {

std::size_t countOf(const http::request_header<>& header, http::field field)
{
    const auto [begin, end] = header.equal_range(field);
    return static_cast<std::size_t>(std::distance(begin, end));
}

// The field's first value, without the white space around it.
std::string_view valueOf(const http::request_header<>& header, http::field field)
{
    const boost::beast::string_view value = header[field];
    const std::string_view text(value.data(), value.size());
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

} // namespace

bool RequestFraming::sound(const http::request_header<>& header)
{
    const bool http11 = header.version() >= 11;
    // A body is chunked or has one length: any other coding, a coding
    // twice or a coding on HTTP/1.0 leaves its end to guessing.
    if (const std::size_t codings = countOf(header, http::field::transfer_encoding); codings > 0) {
        const std::string_view coding = valueOf(header, http::field::transfer_encoding);
        if (codings > 1 || !http11 || !boost::beast::iequals({coding.data(), coding.size()}, "chunked")) {
            return false;
        }
    }
    if (const std::size_t lengths = countOf(header, http::field::content_length); lengths > 0) {
        const std::string_view length = valueOf(header, http::field::content_length);
        if (lengths > 1 || length.empty() ||
            !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
    }
    const std::size_t hosts = countOf(header, http::field::host);
    return hosts == 1 || (hosts == 0 && !http11);
}

} // namespace velsker::service

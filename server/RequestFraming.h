#pragma once
// The header fields that say where a request ends and whom it is for, read
// strictly, so that a proxy in front and this server can never read one
// request two ways: a Transfer-Encoding other than exactly one "chunked" on
// HTTP/1.1 (any on HTTP/1.0), more than one Content-Length or one that is
// not plain digits (a list "5, 5" included), and two Host fields, or none on
// HTTP/1.1, are refused with 400 and the connection closed.

#include <boost/beast/http/message.hpp>

namespace velsker::service {

class RequestFraming {
public:
    // Whether the header's framing and Host are as above.
    static bool sound(const boost::beast::http::request_header<>& header);
};

} // namespace velsker::service

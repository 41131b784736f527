#pragma once
// The Content-Type of a served file, from its name's extension, and
// whether gzip makes it noticeably smaller. Browsers are told not to sniff
// (X-Content-Type-Options: nosniff), so the type must be right: a script
// or a WebAssembly module with the wrong one is refused.

#include <string_view>

namespace velsker::service {

class MimeTypes {
public:
    struct Type {
        std::string_view contentType;
        bool compressible;
    };

    // The type of the file name's extension, compared ignoring case;
    // application/octet-stream, not compressed, for any other.
    static Type of(std::string_view fileName);
};

} // namespace velsker::service

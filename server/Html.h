#pragma once
// Text made safe to put into a page, between tags or in a quoted attribute.

#include <string>
#include <string_view>

namespace velsker::service {

class Html {
public:
    // & < > " ' as character references; bytes that are not valid UTF-8
    // and control characters other than tab and line feed as U+FFFD.
    static std::string escape(std::string_view text);
};

} // namespace velsker::service

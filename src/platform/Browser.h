#pragma once
// Hands a web address over to the user's browser; the program does not wait
// for the page.

#include <string_view>

namespace velsker {

class Browser {
public:
    virtual ~Browser() = default;
    // False when no browser could be started.
    virtual bool open(std::string_view address) = 0;
};

} // namespace velsker

#pragma once
// Hands a web address to the desktop's default handler for web addresses.

#include "platform/Browser.h"

namespace velsker {

class QtBrowser : public Browser {
public:
    bool open(std::string_view address) override;
};

} // namespace velsker

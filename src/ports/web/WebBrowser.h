#pragma once
// Web links in a new tab of the browser the game runs in, for the allowed
// hosts only (the online services' own pages), as on the desktop.

#include "platform/Browser.h"

#include <string>
#include <vector>

namespace velsker {

class WebBrowser : public Browser {
public:
    // Host names, compared without regard to case.
    void setAllowedHosts(const std::vector<std::string>& hosts);
    bool open(std::string_view address) override;

private:
    std::vector<std::string> hosts_;
};

} // namespace velsker

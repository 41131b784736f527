#pragma once
// A browser that opens nothing: it notes every address it is handed.

#include "platform/Browser.h"

#include <string>
#include <utility>
#include <vector>

namespace velsker {

class HeadlessBrowser : public Browser {
public:
    bool open(std::string_view address) override
    {
        opened_.emplace_back(address);
        return accepting_;
    }
    // A browser that cannot be started still notes the address.
    void setAccepting(bool accepting) { accepting_ = accepting; }
    // The addresses handed over since the last call.
    std::vector<std::string> takeOpened() { return std::exchange(opened_, {}); }

private:
    std::vector<std::string> opened_;
    bool accepting_ = true;
};

} // namespace velsker

#pragma once
// Saves the pictures a run was asked for: after iteration K, each file that
// --screenshot named for K, through the front end's own way of taking the
// picture. A file that cannot be written is reported and the run goes on.

#include "shell/CommandLine.h"
#include "shell/SessionHook.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace velsker {

class Screenshots : public SessionHook {
public:
    // Writes the picture to the path; false with the reason in error.
    using Taker = std::function<bool(Program&, const std::string& path, std::string& error)>;

    Screenshots(std::vector<Screenshot> shots, Taker take, std::ostream& errors);

    void afterFrame(Program& program, std::uint32_t frame) override;
    bool finished(Program&) override { return written_; }

private:
    std::vector<Screenshot> shots_;
    Taker take_;
    std::ostream& errors_;
    bool written_ = true;
};

} // namespace velsker

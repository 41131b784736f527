#pragma once
// The program run from a script with nothing shown or heard: start-up, the
// script's iterations on a virtual clock, shutdown; with a state log line
// after every iteration and screenshots of chosen ones. Online only when
// the entry point hands it an HTTP client.

#include <iosfwd>

namespace velsker {

struct RunOptions;
struct SystemServices;

class HeadlessRun {
public:
    // 0 on success, 2 for a script or option that cannot be used, 1 when
    // an output file cannot be written. Messages go to errors. The HTTP
    // client among the services is the one of --score-server, or one that
    // fails every request as without a network library.
    static int run(const RunOptions& options, std::ostream& errors, const SystemServices& services);
};

} // namespace velsker

#pragma once
// The program run from a script with nothing shown or heard: start-up, the
// script's iterations on a virtual clock, shutdown; with a state log line
// after every iteration and screenshots of chosen ones. Online only when
// the entry point hands it an HTTP client.

#include <iosfwd>

namespace velsker {

class HttpClient;
struct RunOptions;

class HeadlessRun {
public:
    // 0 on success, 2 for a script or option that cannot be used, 1 when
    // an output file cannot be written. Messages go to errors. http may be
    // null: every request then fails as without a network library.
    static int run(const RunOptions& options, HttpClient* http, std::ostream& errors);
};

} // namespace velsker

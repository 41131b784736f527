#pragma once
// The program's options: --listen HOST:PORT, --db FILE, --announce-game N,
// --field-key TEXT, the limits (see usage()), --trusted-proxy ADDRESS,
// --trust-proxy, --web-root DIR, --help.

#include "ServiceSettings.h"

#include <string>
#include <vector>

namespace velsker::service {

class CommandLine {
public:
    struct Options {
        ServiceSettings settings;
        // A SQLite file, or a PostgreSQL connection string
        // ("postgresql://..." or "host=...").
        std::string database = "scores.db";
        bool help = false;
        // Empty when the options read well.
        std::string error;
    };

    static Options parse(const std::vector<std::string>& arguments);
    static std::string usage();
    static bool isPostgres(const std::string& database);
};

} // namespace velsker::service

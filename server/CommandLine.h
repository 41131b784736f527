#pragma once
// The program's options: --listen HOST:PORT, --db FILE, --db-connections N,
// --duplicate-key-file FILE, --announce-game N, --field-key TEXT, the limits
// (see usage()), --trusted-proxy ADDRESS, --trust-proxy, --web-root DIR,
// --help.

#include "ServiceSettings.h"

#include <cstddef>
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
        // PostgreSQL connections the instance keeps at most.
        std::size_t databaseConnections = DefaultDatabaseConnections;
        // The file whose bytes key the repeat filter's digests (empty: with
        // PostgreSQL the database keeps a key, else one is made at random).
        std::string duplicateKeyFile;
        bool help = false;
        // Empty when the options read well.
        std::string error;
    };

    static constexpr std::size_t DefaultDatabaseConnections = 16;
    static constexpr std::size_t MaxDatabaseConnections = 64;

    static Options parse(const std::vector<std::string>& arguments);
    static std::string usage();
    static bool isPostgres(const std::string& database);
};

} // namespace velsker::service

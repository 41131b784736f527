#pragma once
// The program's options, read from one table that also makes the --help
// text: the address, the database, the report's keys, the limits, the
// proxies, the access log and the browser game's files.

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

    // One option as --help and docs/service.md show it.
    struct OptionHelp {
        std::string name;
        // Empty for an option without a value.
        std::string value;
        // What the service takes without the option, as a reader reads it.
        std::string defaultValue;
        std::string help;
        // The values it takes, where they are bounded or one means "any".
        std::string bounds;
    };

    static constexpr std::size_t DefaultDatabaseConnections = 16;
    static constexpr std::size_t MaxDatabaseConnections = 64;

    static Options parse(const std::vector<std::string>& arguments);
    // Every option, in the order usage() lists them.
    static std::vector<OptionHelp> options();
    static std::string usage();
    static bool isPostgres(const std::string& database);
};

} // namespace velsker::service

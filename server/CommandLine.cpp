#include "CommandLine.h"

#include <charconv>

namespace velsker::service {

namespace {

template <typename Number> bool readNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

} // namespace

CommandLine::Options CommandLine::parse(const std::vector<std::string>& arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name != "--listen" && name != "--db" && name != "--announce-game" && name != "--field-key") {
            options.error = "unknown option " + name;
            return options;
        }
        if (i + 1 >= arguments.size()) {
            options.error = name + " needs a value";
            return options;
        }
        const std::string& value = arguments[++i];
        if (name == "--listen") {
            const std::size_t colon = value.rfind(':');
            std::uint16_t port = 0;
            if (colon == std::string::npos || colon == 0 || !readNumber(value.substr(colon + 1), port)) {
                options.error = "--listen takes HOST:PORT";
                return options;
            }
            options.settings.host = value.substr(0, colon);
            options.settings.port = port;
        } else if (name == "--db") {
            if (value.empty()) {
                options.error = "--db needs a file or a connection string";
                return options;
            }
            options.database = value;
        } else if (name == "--announce-game") {
            if (!readNumber(value, options.settings.announcedGame)) {
                options.error = "--announce-game takes a number";
                return options;
            }
        } else {
            if (value.size() != options.settings.fieldKey.size()) {
                options.error = "--field-key takes exactly 8 bytes";
                return options;
            }
            for (std::size_t k = 0; k < value.size(); ++k) {
                options.settings.fieldKey[k] = static_cast<std::uint8_t>(value[k]);
            }
        }
    }
    return options;
}

std::string CommandLine::usage()
{
    return "usage: velsker-service [options]\n"
           "  --listen HOST:PORT     address to serve on (default 127.0.0.1:8073)\n"
           "  --db FILE              SQLite file (default scores.db), or a PostgreSQL\n"
           "                         connection string (postgresql://... or host=...)\n"
           "  --announce-game N      newer game id the report's reply announces (default 1: none)\n"
           "  --field-key TEXT       the 8-byte key of the report's fields (default the game's)\n"
           "  --help                 this text\n";
}

bool CommandLine::isPostgres(const std::string& database)
{
    return database.rfind("postgresql://", 0) == 0 || database.rfind("host=", 0) == 0;
}

} // namespace velsker::service

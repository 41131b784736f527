#include "CommandLine.h"

#include "PeerNetworks.h"
#include "platform/TerminalText.h"

#include <charconv>

namespace velsker::service {

namespace {

template <typename Number> bool readNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// The options that take a count, and where it goes.
struct CountOption {
    const char* name;
    std::size_t ServiceSettings::*field;
};
constexpr CountOption CountOptions[] = {
    {"--report-limit", &ServiceSettings::reportsPerMinute},
    {"--sendgame-limit", &ServiceSettings::sendGamesPerMinute},
    {"--getpass-limit", &ServiceSettings::passwordMailsPerMinute},
    {"--max-connections", &ServiceSettings::maxConnections},
    {"--max-connections-per-address", &ServiceSettings::maxConnectionsPerAddress},
};

// The options that take a whole number within bounds, and where it goes.
struct BoundedOption {
    const char* name;
    std::size_t ServiceSettings::*field;
    std::size_t least;
    std::size_t most;
};
constexpr BoundedOption BoundedOptions[] = {
    {"--guess-limit", &ServiceSettings::guessesPerLoginAndAddress, 0, 1000},
    {"--address-guess-limit", &ServiceSettings::guessesPerAddress, 0, 100000},
    {"--login-guess-limit", &ServiceSettings::guessesPerLogin, 0, 100000},
    {"--hash-threads", &ServiceSettings::hashThreads, 1, 256},
    {"--hash-queue", &ServiceSettings::hashQueue, 0, 65536},
    {"--hash-wait", &ServiceSettings::hashWaitSeconds, 1, 60},
};

const BoundedOption* boundedOption(const std::string& name)
{
    for (const BoundedOption& option : BoundedOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// The longest --request-deadline: an hour is far past any client's need,
// and keeps the deadline's arithmetic far from overflowing.
constexpr long MaxRequestDeadlineSeconds = 3600;

const CountOption* countOption(const std::string& name)
{
    for (const CountOption& option : CountOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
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
        if (name == "--trust-proxy") {
            options.settings.trustProxy = true;
            continue;
        }
        const CountOption* count = countOption(name);
        const BoundedOption* bounded = boundedOption(name);
        if (!count && !bounded && name != "--listen" && name != "--db" && name != "--announce-game" &&
            name != "--field-key" && name != "--outbox-cap" && name != "--duplicate-window" && name != "--access-log" &&
            name != "--access-log-max" && name != "--request-deadline" && name != "--web-root" &&
            name != "--db-connections" && name != "--duplicate-key-file" && name != "--trusted-proxy") {
            options.error = "unknown option " + TerminalText::quoted(name);
            return options;
        }
        if (i + 1 >= arguments.size()) {
            options.error = name + " needs a value";
            return options;
        }
        const std::string& value = arguments[++i];
        if (count) {
            if (!readNumber(value, options.settings.*(count->field))) {
                options.error = name + " takes a count";
                return options;
            }
        } else if (bounded) {
            std::size_t number = 0;
            if (!readNumber(value, number) || number < bounded->least || number > bounded->most) {
                options.error = name + " takes a whole number from " + std::to_string(bounded->least) + " to " +
                    std::to_string(bounded->most);
                return options;
            }
            options.settings.*(bounded->field) = number;
        } else if (name == "--outbox-cap") {
            if (!readNumber(value, options.settings.outboxCap) || value[0] == '-') {
                options.error = name + " takes a count";
                return options;
            }
        } else if (name == "--duplicate-window") {
            // Bounded, so that the window's end is a time the clocks hold.
            long& window = options.settings.duplicateWindowSeconds;
            if (!readNumber(value, window) || window < 0 || window > ServiceSettings::MaxDuplicateWindowSeconds) {
                options.error = "--duplicate-window takes a number of seconds from 0 to " +
                    std::to_string(ServiceSettings::MaxDuplicateWindowSeconds) + " (a day)";
                return options;
            }
        } else if (name == "--db-connections") {
            std::size_t& connections = options.databaseConnections;
            if (!readNumber(value, connections) || connections < 1 || connections > MaxDatabaseConnections) {
                options.error = "--db-connections takes a count from 1 to " + std::to_string(MaxDatabaseConnections);
                return options;
            }
        } else if (name == "--duplicate-key-file") {
            if (value.empty()) {
                options.error = "--duplicate-key-file needs a file";
                return options;
            }
            options.duplicateKeyFile = value;
        } else if (name == "--request-deadline") {
            if (!readNumber(value, options.settings.requestDeadlineSeconds) ||
                options.settings.requestDeadlineSeconds < 1 ||
                options.settings.requestDeadlineSeconds > MaxRequestDeadlineSeconds) {
                options.error = "--request-deadline takes a number of seconds from 1 to " +
                    std::to_string(MaxRequestDeadlineSeconds);
                return options;
            }
        } else if (name == "--trusted-proxy") {
            if (!PeerNetworks().add(value)) {
                options.error =
                    "--trusted-proxy takes an IP address or ADDRESS/BITS, not " + TerminalText::quoted(value);
                return options;
            }
            options.settings.trustedProxies.push_back(value);
        } else if (name == "--web-root") {
            if (value.empty()) {
                options.error = "--web-root needs a directory";
                return options;
            }
            options.settings.webRoot = value;
        } else if (name == "--access-log") {
            options.settings.accessLogPath = value;
        } else if (name == "--access-log-max") {
            if (!readNumber(value, options.settings.accessLogMaxBytes) || options.settings.accessLogMaxBytes < 1024) {
                options.error = "--access-log-max takes a size in bytes, at least 1024";
                return options;
            }
        } else if (name == "--listen") {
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
           "  --db-connections N     PostgreSQL connections an instance keeps at most (default 16, 1 to 64);\n"
           "                         N x instances + a reserve must stay under max_connections\n"
           "  --duplicate-key-file F the file of the secret that keys the repeat filter's digests (default:\n"
           "                         kept in the PostgreSQL database, or made at each start with SQLite)\n"
           "  --announce-game N      newer game id the report's reply announces (default 1: none)\n"
           "  --field-key TEXT       the 8-byte key of the report's fields (default the game's)\n"
           "  --report-limit N       reports a client address may send a minute (default 60; 0: any)\n"
           "  --sendgame-limit N     sendgamefromgame.asp requests an address may make a minute (default 10)\n"
           "  --getpass-limit N      getpass.asp requests an address may make a minute (default 10)\n"
           "  --guess-limit N        password checks a minute per login from one address (default 5;\n"
           "                         0-1000, 0: any)\n"
           "  --address-guess-limit N  password checks a minute per address, all logins (default 30;\n"
           "                         0-100000, 0: any)\n"
           "  --login-guess-limit N  password checks in 10 minutes per login from the addresses its\n"
           "                         right password has not come from (default 20; 0-100000, 0: any)\n"
           "  --hash-threads N       threads that run password hashes (default one a core; 1-256)\n"
           "  --hash-queue N         password hashes that may wait; more get 503 (default 1024;\n"
           "                         0-65536, 0: no bound)\n"
           "  --hash-wait S          seconds a hash may wait for a thread; then 503 (default 5; 1-60)\n"
           "  --outbox-cap N         messages the outbox holds at most (default 10000; 0: no cap)\n"
           "  --duplicate-window S   seconds a repeated report is answered as before, not stored (default 600,\n"
           "                         at most 86400)\n"
           "  --request-deadline S   seconds a client has for a whole request (default 10, at most 3600)\n"
           "  --max-connections N    connections open at once; more are closed (default 1024; 0: any)\n"
           "  --max-connections-per-address N\n"
           "                         connections open at once from one client address (an IPv6 /64),\n"
           "                         trusted proxies not counted (default 32; 0: any)\n"
           "  --trusted-proxy ADDRESS\n"
           "                         a reverse proxy in front (an IP address or ADDRESS/BITS; may be\n"
           "                         given again): its X-Forwarded-For names the client\n"
           "  --trust-proxy          the same for a proxy on this machine (127.0.0.0/8 and ::1)\n"
           "  --access-log FILE      the access log's file, turned over to FILE.1 at its largest size\n"
           "                         (default: standard error)\n"
           "  --access-log-max BYTES the access log file's largest size (default 67108864)\n"
           "  --web-root DIR         the browser game's files, served at /play/ (default: where the\n"
           "                         web build or the install put them)\n"
           "  --help                 this text\n";
}

bool CommandLine::isPostgres(const std::string& database)
{
    return database.rfind("postgresql://", 0) == 0 || database.rfind("host=", 0) == 0;
}

} // namespace velsker::service

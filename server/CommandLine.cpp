/*
 * Turns the argument list into options by looking each name up in one static table. A row holds an
 * option's help text beside a function that checks and stores its value, or one that sets a flag,
 * so parse(), options() and usage() draw on the same rows. A reader answers with an error text,
 * and the first that is not empty ends the parse. Some readers store a number before they check
 * its bounds, so a caller must look at error before it uses the settings.
 */
#include "CommandLine.h"

#include "PeerNetworks.h"
#include "platform/TerminalText.h"

#include <charconv>
#include <functional>

namespace velsker::service {

namespace {

// Takes the text only if the whole of it is a number the type can hold: "12" reads, "12x" stops at
// the x and is refused, and "70000" is out of range for a 16-bit port. from_chars takes no leading
// space or plus sign, and a minus sign only for signed types. A number out of range leaves value
// as it was, but one with text after it has already been stored when false comes back.
template <typename Number> bool readNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// The longest --request-deadline: an hour is far past any client's need,
// and keeps the deadline's arithmetic far from overflowing.
constexpr long MaxRequestDeadlineSeconds = 3600;

// Takes an option's value into the options; the error's text, or empty
// when the value reads well.
using Reader = std::function<std::string(const std::string& value, CommandLine::Options& options)>;

// A row fills exactly one of read and set. parse() tests set first and otherwise calls read, and
// calling an empty std::function throws, so a new row needs one of the two.
struct OptionEntry {
    CommandLine::OptionHelp help;
    // Empty for an option without a value.
    Reader read;
    // For an option without a value: what giving it does.
    std::function<void(CommandLine::Options& options)> set;
};

// A count of anything, 0 included.
Reader count(const std::string& name, std::size_t ServiceSettings::*field)
{
    // The name is captured by value because the Reader lives on in the static table after the
    // argument is gone. The field is a pointer to member, so one body serves several settings.
    return [name, field](const std::string& value, CommandLine::Options& options) {
        return readNumber(value, options.settings.*field) ? std::string() : name + " takes a count";
    };
}

// A whole number from least to most.
Reader bounded(const std::string& name, std::size_t ServiceSettings::*field, std::size_t least, std::size_t most)
{
    return [=](const std::string& value, CommandLine::Options& options) {
        // Read into a local first, so that a refused number leaves the setting as it was.
        std::size_t number = 0;
        if (!readNumber(value, number) || number < least || number > most) {
            return name + " takes a whole number from " + std::to_string(least) + " to " + std::to_string(most);
        }
        options.settings.*field = number;
        return std::string();
    };
}

// Only the text for --help. The same two numbers are given again to bounded() in each row that
// uses this, so they have to be changed together.
std::string range(std::size_t least, std::size_t most)
{
    return std::to_string(least) + "-" + std::to_string(most);
}

// The bytes as they are, without escaping, so the default is shown as the text --field-key would
// take for it.
std::string fieldKeyText(const FieldKey& key)
{
    return std::string(key.begin(), key.end());
}

// The one table of options, in the order --help lists them. The defaults
// shown are the ones the service starts with.
const std::vector<OptionEntry>& optionTable()
{
    // Built once, on the first call, and kept until the program ends, which is why findOption()
    // can hand out pointers to its rows. The settings and options here are freshly made, so the
    // defaults shown follow the initial values of those types and not what parse() has read.
    static const std::vector<OptionEntry> table = [] {
        const ServiceSettings settings;
        const CommandLine::Options options;
        const auto number = [](auto value) { return std::to_string(value); };
        return std::vector<OptionEntry>{
            {{"--listen", "HOST:PORT", settings.host + ":" + number(settings.port), "address to serve on", ""},
                [](const std::string& value, CommandLine::Options& out) {
                    // The last colon splits the value, so the host may hold colons of its own. In
                    // "localhost:8080" the colon is at index 9, which gives the host "localhost"
                    // and the port 8080. An empty host, an empty port and a port above 65535 are
                    // refused; port 0 passes.
                    const std::size_t colon = value.rfind(':');
                    std::uint16_t port = 0;
                    if (colon == std::string::npos || colon == 0 || !readNumber(value.substr(colon + 1), port)) {
                        return std::string("--listen takes HOST:PORT");
                    }
                    out.settings.host = value.substr(0, colon);
                    out.settings.port = port;
                    return std::string();
                },
                {}},
            {{"--db", "FILE", options.database,
                 "SQLite file, or a PostgreSQL connection string (postgresql://... or host=...)", ""},
                [](const std::string& value, CommandLine::Options& out) {
                    if (value.empty()) {
                        return std::string("--db needs a file or a connection string");
                    }
                    out.database = value;
                    return std::string();
                },
                {}},
            {{"--db-connections", "N", number(options.databaseConnections),
                 "PostgreSQL connections an instance keeps at most; N x instances + a reserve must stay under "
                 "max_connections",
                 "1 to " + number(CommandLine::MaxDatabaseConnections)},
                [](const std::string& value, CommandLine::Options& out) {
                    // Read straight into the options: after a refused 65 the field holds 65, and
                    // the error text is what tells the caller not to use it.
                    std::size_t& connections = out.databaseConnections;
                    if (!readNumber(value, connections) || connections < 1 ||
                        connections > CommandLine::MaxDatabaseConnections) {
                        return "--db-connections takes a count from 1 to " +
                            std::to_string(CommandLine::MaxDatabaseConnections);
                    }
                    return std::string();
                },
                {}},
            {{"--duplicate-key-file", "FILE", "none",
                 "the file of the secret that keys the repeat filter's digests; without it the PostgreSQL "
                 "database keeps one, or SQLite makes one at each start",
                 ""},
                [](const std::string& value, CommandLine::Options& out) {
                    if (value.empty()) {
                        return std::string("--duplicate-key-file needs a file");
                    }
                    // Only the name is kept. The file is not opened here, so a missing one is no
                    // option error.
                    out.duplicateKeyFile = value;
                    return std::string();
                },
                {}},
            {{"--announce-game", "N", number(settings.announcedGame), "newer game id the report's reply announces",
                 "1: none"},
                [](const std::string& value, CommandLine::Options& out) {
                    return readNumber(value, out.settings.announcedGame) ? std::string()
                                                                         : "--announce-game takes a number";
                },
                {}},
            {{"--field-key", "TEXT", fieldKeyText(settings.fieldKey), "the 8-byte key of the report's fields", ""},
                [](const std::string& value, CommandLine::Options& out) {
                    // Counted in bytes, not in characters: a letter that UTF-8 writes as two bytes
                    // fills two of the eight places. The equal sizes also keep the loop below
                    // inside the array.
                    if (value.size() != out.settings.fieldKey.size()) {
                        return std::string("--field-key takes exactly 8 bytes");
                    }
                    for (std::size_t k = 0; k < value.size(); ++k) {
                        out.settings.fieldKey[k] = static_cast<std::uint8_t>(value[k]);
                    }
                    return std::string();
                },
                {}},
            {{"--report-limit", "N", number(settings.reportsPerMinute), "reports a client address may send a minute",
                 "0: any"},
                count("--report-limit", &ServiceSettings::reportsPerMinute), {}},
            {{"--sendgame-limit", "N", number(settings.sendGamesPerMinute),
                 "sendgamefromgame.asp requests an address may make a minute", "0: any"},
                count("--sendgame-limit", &ServiceSettings::sendGamesPerMinute), {}},
            {{"--getpass-limit", "N", number(settings.passwordMailsPerMinute),
                 "getpass.asp requests an address may make a minute", "0: any"},
                count("--getpass-limit", &ServiceSettings::passwordMailsPerMinute), {}},
            {{"--guess-limit", "N", number(settings.guessesPerLoginAndAddress),
                 "password checks a minute per login from one address", range(0, 1000) + ", 0: any"},
                bounded("--guess-limit", &ServiceSettings::guessesPerLoginAndAddress, 0, 1000), {}},
            {{"--address-guess-limit", "N", number(settings.guessesPerAddress),
                 "password checks a minute per address, all logins", range(0, 100000) + ", 0: any"},
                bounded("--address-guess-limit", &ServiceSettings::guessesPerAddress, 0, 100000), {}},
            {{"--login-guess-limit", "N", number(settings.guessesPerLogin),
                 "password checks in 10 minutes per login from the addresses its right password has not come from",
                 range(0, 100000) + ", 0: any"},
                bounded("--login-guess-limit", &ServiceSettings::guessesPerLogin, 0, 100000), {}},
            {{"--hash-threads", "N", "one a core", "threads that run password hashes", range(1, 256)},
                bounded("--hash-threads", &ServiceSettings::hashThreads, 1, 256), {}},
            {{"--hash-queue", "N", number(settings.hashQueue), "password hashes that may wait; more get 503",
                 range(0, 65536) + ", 0: no bound"},
                bounded("--hash-queue", &ServiceSettings::hashQueue, 0, 65536), {}},
            {{"--hash-wait", "S", number(settings.hashWaitSeconds), "seconds a hash may wait for a thread; then 503",
                 range(1, 60)},
                bounded("--hash-wait", &ServiceSettings::hashWaitSeconds, 1, 60), {}},
            {{"--outbox-cap", "N", number(settings.outboxCap), "messages the outbox holds at most", "0: no cap"},
                [](const std::string& value, CommandLine::Options& out) {
                    // readNumber() refuses an empty value, so value[0] exists by the time it is
                    // looked at. The sign is tested on the text, so "-0" is refused along with
                    // "-5".
                    if (!readNumber(value, out.settings.outboxCap) || value[0] == '-') {
                        return std::string("--outbox-cap takes a count");
                    }
                    return std::string();
                },
                {}},
            {{"--duplicate-window", "S", number(settings.duplicateWindowSeconds),
                 "seconds a repeated report is answered as before, not stored",
                 "at most " + number(ServiceSettings::MaxDuplicateWindowSeconds)},
                [](const std::string& value, CommandLine::Options& out) {
                    // Bounded, so that the window's end is a time the clocks hold.
                    long& window = out.settings.duplicateWindowSeconds;
                    // 0 is within the bounds here, while the request deadline in the next row
                    // starts at 1.
                    if (!readNumber(value, window) || window < 0 ||
                        window > ServiceSettings::MaxDuplicateWindowSeconds) {
                        return "--duplicate-window takes a number of seconds from 0 to " +
                            std::to_string(ServiceSettings::MaxDuplicateWindowSeconds) + " (a day)";
                    }
                    return std::string();
                },
                {}},
            {{"--request-deadline", "S", number(settings.requestDeadlineSeconds),
                 "seconds a client has for a whole request", "at most " + number(MaxRequestDeadlineSeconds)},
                [](const std::string& value, CommandLine::Options& out) {
                    long& deadline = out.settings.requestDeadlineSeconds;
                    // The least is 1, as a deadline of 0 would leave a client no time at all; 3600
                    // passes and 3601 is refused.
                    if (!readNumber(value, deadline) || deadline < 1 || deadline > MaxRequestDeadlineSeconds) {
                        return "--request-deadline takes a number of seconds from 1 to " +
                            std::to_string(MaxRequestDeadlineSeconds);
                    }
                    return std::string();
                },
                {}},
            {{"--max-connections", "N", number(settings.maxConnections), "connections open at once; more are closed",
                 "0: any"},
                count("--max-connections", &ServiceSettings::maxConnections), {}},
            {{"--max-connections-per-address", "N", number(settings.maxConnectionsPerAddress),
                 "connections open at once from one client address (an IPv6 /64), trusted proxies not counted",
                 "0: any"},
                count("--max-connections-per-address", &ServiceSettings::maxConnectionsPerAddress), {}},
            {{"--trusted-proxy", "ADDRESS", "none",
                 "a reverse proxy in front (an IP address or ADDRESS/BITS; may be given again): its "
                 "X-Forwarded-For names the client",
                 ""},
                [](const std::string& value, CommandLine::Options& out) {
                    // The temporary PeerNetworks only tests whether the text reads as an address
                    // or a network. The text itself is what is kept, and each use of the option
                    // adds another entry, where the other options that take a value replace the
                    // earlier one.
                    if (!PeerNetworks().add(value)) {
                        return "--trusted-proxy takes an IP address or ADDRESS/BITS, not " +
                            TerminalText::quoted(value);
                    }
                    out.settings.trustedProxies.push_back(value);
                    return std::string();
                },
                {}},
            {{"--trust-proxy", "", "off", "the same for a proxy on this machine (127.0.0.0/8 and ::1)", ""}, {},
                [](CommandLine::Options& out) { out.settings.trustProxy = true; }},
            {{"--access-log", "FILE", "standard error",
                 "the access log's file, turned over to FILE.1 at its largest size", ""},
                [](const std::string& value, CommandLine::Options& out) {
                    // An empty value is let through: AccessLog takes an empty path to mean
                    // standard error.
                    out.settings.accessLogPath = value;
                    return std::string();
                },
                {}},
            {{"--access-log-max", "BYTES", number(settings.accessLogMaxBytes), "the access log file's largest size",
                 "at least 1024"},
                [](const std::string& value, CommandLine::Options& out) {
                    // The number is compared only once it has been read, so the order of the two
                    // tests matters. The lower bound also refuses 0 and negative sizes.
                    if (!readNumber(value, out.settings.accessLogMaxBytes) || out.settings.accessLogMaxBytes < 1024) {
                        return std::string("--access-log-max takes a size in bytes, at least 1024");
                    }
                    return std::string();
                },
                {}},
            {{"--web-root", "DIR", "the web build's output, or the install's",
                 "the browser game's files, served at /play/", ""},
                [](const std::string& value, CommandLine::Options& out) {
                    if (value.empty()) {
                        return std::string("--web-root needs a directory");
                    }
                    // Whether the directory exists is not checked here; only an empty name is an
                    // option error.
                    out.settings.webRoot = value;
                    return std::string();
                },
                {}},
            {{"--help", "", "", "this text", ""}, {}, [](CommandLine::Options& out) { out.help = true; }},
        };
    }();
    return table;
}

// Gives a pointer into the static table, or null for a word that names no option. The whole word
// must match, so "--db=FILE" and shortened names are not found. The name is taken by value because
// "-h" is replaced by its long form here, which spares the table a second row for it.
const OptionEntry* findOption(std::string name)
{
    if (name == "-h") {
        name = "--help";
    }
    for (const OptionEntry& entry : optionTable()) {
        if (entry.help.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Words as lines of at most Width columns, each after Indent spaces, the
// first going on from a line already Indent long.
std::string wrapped(const std::string& words)
{
    // Has to equal the Indent in usage(), which fills the head up to this column before these
    // words follow.
    constexpr std::size_t Indent = 25;
    constexpr std::size_t Width = 100;
    std::string text;
    std::size_t column = Indent;
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        if (end == std::string::npos) {
            end = words.size();
        }
        const std::size_t length = end - start;
        // The 1 is the space before the word. From column 95 a word of 4 letters ends at 100 and
        // stays, while one of 5 would end at 101 and goes to the next line. The first test keeps a
        // word longer than a whole line from leaving an empty line before it; such a word runs
        // past Width instead.
        if (column > Indent && column + 1 + length > Width) {
            text += '\n';
            text += std::string(Indent, ' ');
            column = Indent;
        } else if (column > Indent) {
            text += ' ';
            ++column;
        }
        text.append(words, start, length);
        column += length;
        // Steps over the space. After the last word end is words.size(), so start goes past it and
        // the loop ends.
        start = end + 1;
    }
    return text + '\n';
}

} // namespace

// Reads from left to right and stops at the first error, with the options before it already stored
// in the result. The list must not begin with the program's name, since its first element is
// looked up as an option. --help does not end the reading, so a bad option after it still sets
// error.
CommandLine::Options CommandLine::parse(const std::vector<std::string>& arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        const OptionEntry* entry = findOption(name);
        if (!entry) {
            options.error = "unknown option " + TerminalText::quoted(name);
            return options;
        }
        // Tested before the next argument is asked for, so a flag may stand last and takes no word
        // after it.
        if (entry->set) {
            entry->set(options);
            continue;
        }
        // Only the end of the list counts as a missing value. A word that follows is taken as it
        // is, even when it looks like an option: "--db --help" names a database "--help" and shows
        // no help.
        if (i + 1 >= arguments.size()) {
            options.error = name + " needs a value";
            return options;
        }
        // The increment steps over the value, so the loop goes on at the next option's name.
        options.error = entry->read(arguments[++i], options);
        if (!options.error.empty()) {
            return options;
        }
    }
    return options;
}

// Copies out the help part of each row alone; the functions that read values stay inside this
// file.
std::vector<CommandLine::OptionHelp> CommandLine::options()
{
    std::vector<OptionHelp> help;
    for (const OptionEntry& entry : optionTable()) {
        help.push_back(entry.help);
    }
    return help;
}

// Builds each option from a head, filled up to the column where the words begin, and the words
// with their default and bounds, which wrapped() breaks into lines.
std::string CommandLine::usage()
{
    constexpr std::size_t Indent = 25;
    std::string text = "usage: velsker-service [options]\n";
    for (const OptionEntry& entry : optionTable()) {
        const OptionHelp& option = entry.help;
        std::string head = "  " + option.name + (option.value.empty() ? "" : " " + option.value);
        // The head needs at least one space after it. "  --listen HOST:PORT" is 20 long and gets 5
        // spaces; "  --duplicate-key-file FILE" is 27 long, so its words begin on the next line.
        if (head.size() + 1 > Indent) {
            head += '\n' + std::string(Indent, ' ');
        } else {
            head += std::string(Indent - head.size(), ' ');
        }
        std::string words = option.help;
        if (!option.defaultValue.empty()) {
            // For --db-connections this adds "(default 16; 1 to 64)". Without bounds the semicolon
            // goes as well, and --help, which has neither, gets no brackets.
            words += " (default " + option.defaultValue + (option.bounds.empty() ? "" : "; " + option.bounds) + ")";
        } else if (!option.bounds.empty()) {
            words += " (" + option.bounds + ")";
        }
        text += head + wrapped(words);
    }
    return text;
}

// From position 0 rfind() can match only at the very start, so this tests a prefix without
// searching the rest. A name such as "./host=x" is therefore a SQLite file.
bool CommandLine::isPostgres(const std::string& database)
{
    return database.rfind("postgresql://", 0) == 0 || database.rfind("host=", 0) == 0;
}

} // namespace velsker::service

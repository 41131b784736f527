// velsker-service: the score service the game reports to and whose pages it
// opens. See docs/service.md.

#include "CommandLine.h"
#include "LimitStore.h"
#include "PasswordHasher.h"
#include "ReportDigest.h"
#include "SchemaOpener.h"
#include "ScoreService.h"
#include "SqliteStorage.h"
#include "platform/TerminalText.h"

#ifdef VELSKER_POSTGRES
#include "PostgresLimitStore.h"
#include "PostgresStorage.h"
#endif

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

namespace {

// Where the browser game's files are when --web-root does not say: for the
// program in the build tree, where the web build puts them; for an
// installed one, the install's data folder, found from the program's own
// folder so that an install under another prefix finds it too.
std::string defaultWebRoot()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
    if (error) {
        return VELSKER_WEB_ROOT;
    }
    const std::filesystem::path built = std::filesystem::weakly_canonical(VELSKER_BUILD_BINDIR, error);
    if (error || program.parent_path() == built) {
        return VELSKER_WEB_ROOT;
    }
    return (program.parent_path() / VELSKER_INSTALLED_WEB_ROOT).lexically_normal().string();
}

// SIGINT and SIGTERM are blocked in every thread (blocked before any
// thread starts, since threads take the mask of the one that starts them)
// and taken by one thread that waits for them, so that stopping the
// service runs as plain code rather than in a signal handler.
sigset_t blockStopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

// As many open files as the system lets this process have: a connection
// is one, and the default soft limit (often 1024) would cut the service's
// own bound on connections short.
void raiseOpenFileLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

// The waiting thread is left to end with the process.
void stopOnSignals(const sigset_t& signals, velsker::service::ScoreService& service)
{
    std::thread([signals, &service] {
        int taken = 0;
        sigwait(&signals, &taken);
        service.stop();
    }).detach();
}

// The storage the --db value names, the store of the limits when several
// instances share them (PostgreSQL), and what makes both ready; no storage,
// with a message, when it cannot be opened.
struct Backend {
    std::unique_ptr<velsker::service::Storage> storage;
    std::unique_ptr<velsker::service::LimitStore> limits;
    std::function<bool()> open;
    // Whether a failed open() is tried again later (a database server that
    // is not up yet) rather than the end.
    bool retries = false;
};

// The operator's key of the repeat filter's digests, from the file's
// bytes; false, with a message, when it does not read. The key is never
// shown.
bool readDigestKey(const std::string& file, std::optional<velsker::service::ReportDigest::Key>& key)
{
    if (file.empty()) {
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t Shortest = 16;
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "velsker-service: cannot read %s\n", velsker::TerminalText::escape(file).c_str());
        return false;
    }
    if (secret.size() < Shortest) {
        std::fprintf(stderr, "velsker-service: %s holds fewer than %zu bytes: too short for a key\n",
            velsker::TerminalText::escape(file).c_str(), Shortest);
        return false;
    }
    key = velsker::service::ReportDigest::keyFrom(secret);
    return true;
}

Backend openBackend(const velsker::service::CommandLine::Options& options)
{
    using namespace velsker::service;
    Backend backend;
    if (CommandLine::isPostgres(options.database)) {
#ifdef VELSKER_POSTGRES
        // The PostgreSQL backend, built with -DVELSKER_POSTGRES=ON.
        std::optional<ReportDigest::Key> key;
        if (!readDigestKey(options.duplicateKeyFile, key)) {
            return backend;
        }
        auto postgres = std::make_unique<PostgresStorage>(options.database, options.databaseConnections);
        auto limits = std::make_unique<PostgresLimitStore>(postgres->pool(), key);
        backend.open = [storage = postgres.get(), shared = limits.get()] {
            return storage->openSchema() && shared->open();
        };
        backend.storage = std::move(postgres);
        backend.limits = std::move(limits);
        backend.retries = true;
#else
        std::fprintf(
            stderr, "velsker-service: this build has no PostgreSQL support (configure with -DVELSKER_POSTGRES=ON)\n");
#endif
        return backend;
    }
    auto sqlite = std::make_unique<SqliteStorage>(options.database, options.settings.workerThreads());
    if (!sqlite->ready()) {
        std::fprintf(
            stderr, "velsker-service: cannot open %s\n", velsker::TerminalText::escape(options.database).c_str());
        return backend;
    }
    backend.open = [storage = sqlite.get()] { return storage->openSchema(); };
    backend.storage = std::move(sqlite);
    return backend;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace velsker::service;
    const CommandLine::Options options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "velsker-service: %s\n%s", options.error.c_str(), CommandLine::usage().c_str());
        return 2;
    }
    const sigset_t stopSignals = blockStopSignals();
    raiseOpenFileLimit();
    if (!PasswordHasher::initialise()) {
        std::fprintf(stderr, "velsker-service: libsodium does not start\n");
        return 1;
    }
    const Backend backend = openBackend(options);
    if (!backend.storage) {
        return 1;
    }
    // A database server that is not up yet is waited for while the service
    // answers 503; a file that cannot be made ready is the end.
    std::optional<SchemaOpener> opener;
    if (!backend.open()) {
        if (!backend.retries) {
            std::fprintf(stderr, "velsker-service: cannot create the tables\n");
            return 1;
        }
        opener.emplace(backend.open);
    }
    ServiceSettings settings = options.settings;
    if (settings.webRoot.empty()) {
        settings.webRoot = defaultWebRoot();
    }
    std::optional<ScoreService> service;
    if (backend.limits) {
        service.emplace(*backend.storage, *backend.limits, settings);
    } else {
        service.emplace(*backend.storage, settings);
    }
    if (const std::string problem = service->accessLogProblem(); !problem.empty()) {
        std::fprintf(stderr, "velsker-service: cannot write the access log %s: %s\n",
            velsker::TerminalText::quoted(settings.accessLogPath).c_str(), problem.c_str());
        return 1;
    }
    stopOnSignals(stopSignals, *service);
    if (!service->bind()) {
        std::fprintf(stderr, "velsker-service: cannot listen on %s:%u\n",
            velsker::TerminalText::escape(options.settings.host).c_str(), static_cast<unsigned>(options.settings.port));
        return 1;
    }
    std::fprintf(stderr, "velsker-service: serving on %s:%u\n",
        velsker::TerminalText::escape(options.settings.host).c_str(), static_cast<unsigned>(service->port()));
    const bool served = service->run();
    std::fprintf(stderr, "velsker-service: %llu reports for logins that are no member's, not stored\n",
        static_cast<unsigned long long>(service->unknownLoginReports()));
    return served ? 0 : 1;
}

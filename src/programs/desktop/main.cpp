// The program's entry point: reads the command line, chooses the adapters
// that only the entry point may choose (the HTTP client, the web address
// codec, the system's facts), and runs the headless program when the
// command line asks for it, otherwise the game in its window on the
// desktop.

#include "online/PlainUrlCodec.h"
#include "platform/NullHttpClient.h"
#include "ports/curl/CurlHttpClient.h"
#include "ports/curl/CurlUrlCodec.h"
#include "ports/posix/PosixQuitSignals.h"
#include "ports/posix/PosixSystemInfo.h"
#include "programs/desktop/DesktopRun.h"
#include "programs/headless/HeadlessRun.h"
#include "shell/CommandLine.h"
#include "shell/SystemServices.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

int main(int argc, char** argv)
{
    using velsker::CommandLine;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = CommandLine::parse(arguments);
    if (const auto* error = std::get_if<velsker::CommandLineError>(&parsed)) {
        std::cerr << "velsker-vidurezar: " << error->text() << '\n';
        const bool headless = std::find(arguments.begin(), arguments.end(), "--headless") != arguments.end();
        std::cerr << (headless ? CommandLine::headlessUsage() : "(try --help)\n");
        return 2;
    }
    const CommandLine& line = std::get<CommandLine>(parsed);
    switch (line.action) {
    case CommandLine::Action::Help: std::cout << CommandLine::help(); return 0;
    case CommandLine::Action::Version: std::cout << "velsker-vidurezar " << VELSKER_VERSION << '\n'; return 0;
    case CommandLine::Action::Run: break;
    }

    // Web addresses through libcurl where it can be loaded, plain ones
    // otherwise; the system's facts from POSIX. The headless program goes
    // online only when asked, since such a run waits on the network.
    const velsker::PlainUrlCodec plainUrls;
    const velsker::CurlUrlCodec urls(plainUrls);
    velsker::PosixSystemInfo system;
    velsker::CurlHttpClient curl;
    velsker::NullHttpClient offline;
    // Ctrl+C and a termination request end the run through its main loop.
    velsker::PosixQuitSignals quitSignals;
    const bool online = !line.options.headless || line.options.scoreServer.has_value();
    const velsker::SystemServices services{.urls = urls,
        .system = system,
        .http = online ? static_cast<velsker::HttpClient&>(curl) : static_cast<velsker::HttpClient&>(offline),
        .quit = quitSignals};

    if (!line.options.headless) {
        return velsker::DesktopRun::main(argc, argv, line.options, services);
    }
    return velsker::HeadlessRun::run(line.options, std::cerr, services);
}

// The program's entry point: reads the command line, chooses the adapters
// that only the entry point may choose (the HTTP client), and runs the
// headless program when the command line asks for it, otherwise the game in
// its window on the desktop.

#include "platform/curl/CurlHttpClient.h"
#include "shell/CommandLine.h"
#include "shell/DesktopRun.h"
#include "shell/HeadlessRun.h"

#include <algorithm>
#include <iostream>
#include <memory>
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
    if (!line.options.headless) {
        return velsker::DesktopRun::main(argc, argv, line.options);
    }
    // Online only when asked: the run then waits on the network.
    std::unique_ptr<velsker::CurlHttpClient> http;
    if (line.options.scoreServer) {
        http = std::make_unique<velsker::CurlHttpClient>();
    }
    return velsker::HeadlessRun::run(line.options, http.get(), std::cerr);
}

// The program's entry point: the headless program when the command line
// asks for it, otherwise the game in its window on the desktop.

#include "online/PlainUrlCodec.h"
#include "platform/curl/CurlUrlCodec.h"
#include "platform/posix/PosixSystemInfo.h"
#include "shell/DesktopRun.h"
#include "shell/HeadlessRun.h"
#include "shell/SystemServices.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Web addresses through libcurl where it can be loaded, plain ones
    // otherwise; the system's facts from POSIX.
    const velsker::PlainUrlCodec plainUrls;
    const velsker::CurlUrlCodec urls(plainUrls);
    velsker::PosixSystemInfo system;
    const velsker::SystemServices services{urls, system};

    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (std::find(arguments.begin(), arguments.end(), "--headless") == arguments.end()) {
        return velsker::DesktopRun::main(argc, argv, services);
    }
    std::string error;
    const auto options = velsker::HeadlessOptions::parse(arguments, error);
    if (!options) {
        std::cerr << "velsker-vidurezar: " << error << '\n'
                  << "usage: velsker-vidurezar --headless --script FILE --frames N [--state-log FILE.jsonl]\n"
                     "       [--screenshot K:FILE.png]... [--settings DIR] [--bot] [--record FILE]\n";
        return 2;
    }
    return velsker::HeadlessRun::run(*options, std::cerr, services);
}

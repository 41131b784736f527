// The program's entry point: picks the adapters (for now the headless ones)
// and hands them to the program.

#include "shell/HeadlessRun.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = velsker::HeadlessOptions::parse(arguments, error);
    if (!options) {
        std::cerr << "velsker-vidurezar: " << error << '\n'
                  << "usage: velsker-vidurezar --headless --script FILE --frames N [--state-log FILE.jsonl]\n"
                     "       [--screenshot K:FILE.png]... [--settings DIR]\n";
        return 2;
    }
    return velsker::HeadlessRun::run(*options, std::cerr);
}

#pragma once
// One line of JSON per main-loop iteration describing the game as it stands
// after the iteration: scene, counters, flags, the bartender, every guest
// and glass, the play times, and what the iteration took in and gave out
// (the command, the dialogs, the sounds, the web addresses). The fields are
// listed in docs/headless.md.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velsker {

class Program;

struct IterationRecord {
    std::uint32_t frame = 0;
    std::uint32_t clock = 0;
    std::vector<std::string> dialogs;
    std::vector<std::uint16_t> sounds;
    std::vector<std::string> links;
};

class StateLog {
public:
    // The line for the program's state now, without the line end.
    static std::string line(Program& program, const IterationRecord& record);

    // The shortest decimal text that reads back as the same float.
    static std::string number(float value);
    static std::string quoted(std::string_view text);
};

} // namespace velsker

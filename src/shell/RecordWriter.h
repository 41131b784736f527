#pragma once
// Writes the game as a script when the session ends, to the file --record
// named.

#include "shell/SessionHook.h"

#include <functional>
#include <ostream>
#include <string>

namespace velsker {

class RecordWriter : public SessionHook {
public:
    RecordWriter(std::string path, std::function<std::string()> text, std::ostream& errors);

    bool finished(Program&) override;

private:
    std::string path_;
    std::function<std::string()> text_;
    std::ostream& errors_;
};

} // namespace velsker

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

    // Whether the recording can be written at path: asked at the start, so
    // that a run is not played in vain. Nothing that is there is changed.
    static bool canWrite(const std::string& path);

private:
    std::string path_;
    std::function<std::string()> text_;
    std::ostream& errors_;
};

} // namespace velsker

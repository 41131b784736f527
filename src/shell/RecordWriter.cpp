#include "shell/RecordWriter.h"

#include <fstream>
#include <utility>

namespace velsker {

RecordWriter::RecordWriter(std::string path, std::function<std::string()> text, std::ostream& errors)
    : path_(std::move(path))
    , text_(std::move(text))
    , errors_(errors)
{
}

bool RecordWriter::finished(Program&)
{
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    file << text_();
    if (!file.flush()) {
        errors_ << "velsker-vidurezar: cannot write the recording " << path_ << '\n';
        return false;
    }
    return true;
}

} // namespace velsker

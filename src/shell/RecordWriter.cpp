/*
 * Writes the recording in one go at the end of the session, and can test beforehand whether its
 * path is writable.
 */
#include "shell/RecordWriter.h"

#include "platform/TerminalText.h"

#include <filesystem>
#include <fstream>
#include <system_error>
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
    // One test covers opening, writing and flushing, since a stream that failed earlier also fails
    // here.
    if (!file.flush()) {
        errors_ << "velsker-vidurezar: cannot write the recording " << TerminalText::escape(path_) << '\n';
        return false;
    }
    return true;
}

bool RecordWriter::canWrite(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    const bool existed = std::filesystem::exists(status);
    if (existed && !std::filesystem::is_regular_file(status)) {
        return false;
    }
    // Opened for appending, so a file that is there keeps what it holds.
    const bool opened = std::ofstream(path, std::ios::binary | std::ios::app).is_open();
    // Opening for appending creates a missing file, so the probe removes it again; a file that
    // existed before is left alone.
    if (opened && !existed) {
        std::filesystem::remove(path, ec);
    }
    return opened;
}

} // namespace velsker

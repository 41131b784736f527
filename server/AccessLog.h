#pragma once
// The access log: one line a request. Without a file it goes to standard
// error, where whatever collects the service's output bounds it. With a
// file it is bounded here: once the next line would take the file past its
// largest size, the file becomes FILE.1 (the one before goes) and a new file
// begins, so the log never holds more than twice that size. The file is
// opened at once, so that a log that cannot be written is known at start,
// and a file it makes is for its owner and group alone (0640).

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace velsker::service {

class AccessLog {
public:
    static constexpr std::int64_t DefaultMaxBytes = 64 * 1024 * 1024;

    // An empty path: standard error.
    AccessLog(std::string path, std::int64_t maxBytes);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    // Why the file could not be opened; empty when it was (or there is
    // none).
    const std::string& problem() const { return problem_; }

    // Writes the line and its line end; a line the file cannot take is
    // dropped.
    void write(std::string_view line);

private:
    bool open();

    std::string path_;
    std::string problem_;
    std::int64_t maxBytes_;
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
};

} // namespace velsker::service

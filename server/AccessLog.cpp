/*
 * Appends lines to standard error or to a file that is turned over by size. The constructor opens
 * the file. write() works under one mutex, tries again on each call to open a file that is not
 * open, and goes by size_, which open() reads from the disk and each full write advances.
 */
#include "AccessLog.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace velsker::service {

AccessLog::AccessLog(std::string path, std::int64_t maxBytes)
    : path_(std::move(path))
    , maxBytes_(maxBytes)
{
    if (!path_.empty() && !open()) {
        problem_ = std::strerror(errno);
    }
}

AccessLog::~AccessLog()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool AccessLog::open()
{
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0) {
        return false;
    }
    file_ = ::fdopen(fd, "a");
    if (file_ == nullptr) {
        // close() may change errno, and the constructor makes its problem text from errno, so the
        // error of fdopen() is put back.
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : static_cast<std::int64_t>(size);
    return true;
}

void AccessLog::write(std::string_view line)
{
    const std::lock_guard lock(mutex_);
    if (path_.empty()) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        return;
    }
    if (file_ == nullptr && !open()) {
        return;
    }
    const auto bytes = static_cast<std::int64_t>(line.size()) + 1;
    // The first test lets a line longer than the limit into an empty file, where a turnover would
    // gain no room.
    if (size_ > 0 && size_ + bytes > maxBytes_) {
        std::fclose(file_);
        file_ = nullptr;
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".1", ec);
        if (!open()) {
            return;
        }
    }
    if (std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF) {
        size_ += bytes;
    }
    std::fflush(file_);
}

} // namespace velsker::service

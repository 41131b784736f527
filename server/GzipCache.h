#pragma once
// Files compressed with gzip once and kept in memory, so that a file is not
// compressed again for every request: each entry is a path with the stamp
// (size and modification time) of the file it was made from, replaced when
// the stamp changes; the entries together stay under a byte bound, the
// least recently used going first. Safe from any thread.

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace velsker::service {

class GzipCache {
public:
    explicit GzipCache(std::size_t maxBytes)
        : maxBytes_(maxBytes)
    {
    }

    // The kept gzip form of the path with the stamp; null when there is
    // none.
    std::shared_ptr<const std::string> kept(const std::string& path, const std::string& stamp);
    // The gzip form of the content read from the path with the stamp:
    // the kept one, or made now (and kept when it fits the bound).
    // Nothing when zlib fails.
    std::shared_ptr<const std::string> compressed(
        const std::string& path, const std::string& stamp, std::string_view content);
    // The bytes kept.
    std::size_t size() const;

    // The content as a gzip stream at the best compression; nothing when
    // zlib fails.
    static std::optional<std::string> gzip(std::string_view content);

private:
    struct Entry {
        std::string stamp;
        std::shared_ptr<const std::string> data;
        std::list<std::string>::iterator use;
    };

    void keep(const std::string& path, const std::string& stamp, std::shared_ptr<const std::string> data);
    void drop(std::map<std::string, Entry>::iterator entry);

    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    // The paths, the most recently used first.
    std::list<std::string> uses_;
    std::size_t bytes_ = 0;
};

} // namespace velsker::service

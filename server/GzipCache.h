#pragma once
// Files compressed with gzip once and kept in memory (KeptBytes), so that a
// file is not compressed again for every request nor held twice: each entry
// is a path with the stamp (size and modification time) of the file it was
// made from, replaced when the stamp changes, and kept while an answer
// sends it and, under a byte bound, while recently used. Safe from any
// thread.

#include "KeptBytes.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velsker::service {

class GzipCache {
public:
    explicit GzipCache(std::size_t maxBytes)
        : kept_(maxBytes)
    {
    }

    // The kept gzip form of the path with the stamp; null when there is
    // none.
    std::shared_ptr<const std::string> kept(const std::string& path, const std::string& stamp);
    // The gzip form of the path's content with the stamp: the kept one, or
    // made now from what read() gives (asked only then, and for one
    // request at a time) and kept. Null when read() gives nothing or zlib
    // fails.
    std::shared_ptr<const std::string> compressed(
        const std::string& path, const std::string& stamp, const KeptBytes::Maker& read);
    // The bytes kept under the bound.
    std::size_t size() const;

    // The content as a gzip stream at the best compression; nothing when
    // zlib fails.
    static std::optional<std::string> gzip(std::string_view content);

private:
    KeptBytes kept_;
};

} // namespace velsker::service

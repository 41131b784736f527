/*
 * Answers from memory when path and stamp match, and otherwise compresses the content and stores
 * the result. entries_ finds an entry by path while uses_ holds the same paths in order of use,
 * and each entry keeps its place in that list. These two and bytes_ change together under mutex_.
 * Results are shared pointers, so data a caller still holds outlives its removal from the cache.
 */
#include "GzipCache.h"

#include <zlib.h>

#include <climits>

namespace velsker::service {

namespace {

// zlib's window bits with 16 added: a gzip header and trailer, not zlib's.
constexpr int GzipWindowBits = 15 + 16;
constexpr int MemoryLevel = 8;

} // namespace

std::optional<std::string> GzipCache::gzip(std::string_view content)
{
    // avail_in is a uInt, and a longer size would be cut short.
    if (content.size() > UINT_MAX) {
        return std::nullopt;
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, GzipWindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    // deflateBound needs the initialised stream. The buffer is sized for the whole result because
    // deflate is called just once; any result but Z_STREAM_END counts as failure.
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())) + 32, '\0');
    // zlib's interface is not const-correct; it only reads the input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

std::shared_ptr<const std::string> GzipCache::compressed(
    const std::string& path, const std::string& stamp, std::string_view content)
{
    if (std::shared_ptr<const std::string> data = kept(path, stamp)) {
        return data;
    }
    // Compressed outside the lock: another file's request need not wait.
    // Two requests for the same new file may both compress it; the later
    // one's result is kept.
    std::optional<std::string> made = gzip(content);
    if (!made) {
        return nullptr;
    }
    auto data = std::make_shared<const std::string>(std::move(*made));
    // Taken only now because kept locks the same mutex, which is not recursive.
    const std::lock_guard lock(mutex_);
    keep(path, stamp, data);
    return data;
}

std::shared_ptr<const std::string> GzipCache::kept(const std::string& path, const std::string& stamp)
{
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(path);
    if (found == entries_.end() || found->second.stamp != stamp) {
        return nullptr;
    }
    // splice moves the list node itself, so the iterator stored in the entry stays valid.
    uses_.splice(uses_.begin(), uses_, found->second.use);
    return found->second.data;
}

std::size_t GzipCache::size() const
{
    const std::lock_guard lock(mutex_);
    return bytes_;
}

// The caller must hold mutex_. An older entry for the path goes first, even when the new data is
// too large to be kept.
void GzipCache::keep(const std::string& path, const std::string& stamp, std::shared_ptr<const std::string> data)
{
    if (const auto old = entries_.find(path); old != entries_.end()) {
        drop(old);
    }
    if (data->size() > maxBytes_) {
        return;
    }
    // With a bound of 100, 90 bytes kept and 30 to come, entries go from the back until at most 70
    // are left.
    while (bytes_ + data->size() > maxBytes_ && !uses_.empty()) {
        drop(entries_.find(uses_.back()));
    }
    // The path goes in first, so that uses_.begin() below is its own node.
    uses_.push_front(path);
    bytes_ += data->size();
    entries_.emplace(path, Entry{stamp, std::move(data), uses_.begin()});
}

void GzipCache::drop(std::map<std::string, Entry>::iterator entry)
{
    // The entry is erased last, as the two steps before it read from it.
    bytes_ -= entry->second.data->size();
    uses_.erase(entry->second.use);
    entries_.erase(entry);
}

} // namespace velsker::service

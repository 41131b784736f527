/*
 * Deflates content into a gzip stream in a single zlib call, and does so as the maker that
 * compressed() hands to KeptBytes, whereas kept() only looks an entry up and never reads or
 * compresses.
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
    // zlib counts its input in a 32-bit uInt: without this, 4 GiB plus 10 bytes would be cut to 10
    // and give a valid stream of the wrong content.
    if (content.size() > UINT_MAX) {
        return std::nullopt;
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, GzipWindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    // deflateBound covers the worst case for these settings, so one deflate with Z_FINISH can
    // complete without a loop.
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())) + 32, '\0');
    // zlib's interface is not const-correct; it only reads the input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    // Z_OK here would mean the room ran out before the trailer was written.
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

std::shared_ptr<const std::string> GzipCache::compressed(
    const std::string& path, const std::string& stamp, const KeptBytes::Maker& read)
{
    return kept_.made(path, stamp, [&read]() -> std::optional<std::string> {
        const std::optional<std::string> content = read();
        // Empty content still becomes a gzip stream; only an absent one skips compression.
        return content ? gzip(*content) : std::nullopt;
    });
}

std::shared_ptr<const std::string> GzipCache::kept(const std::string& path, const std::string& stamp)
{
    return kept_.find(path, stamp);
}

std::size_t GzipCache::size() const
{
    return kept_.size();
}

} // namespace velsker::service

#pragma once
// The browser game's files under /play: the page, its script, the
// WebAssembly module, the soundfont and whatever else the web build put in
// one directory. Only regular files inside that directory are served, by
// plain names and sub-paths; anything else (a ".." or hidden name, a
// backslash, a link that leads out) is not found. Answers carry an ETag
// (a matching If-None-Match gets 304), caching rules, and gzip for the
// types it helps when the client takes it. A file's bytes, and its gzip
// form's, are held once for every answer that sends them (KeptBytes); a
// HEAD reads nothing.

#include "GzipCache.h"
#include "HttpRequest.h"
#include "HttpResponse.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velsker::service {

class Pages;

class PlayFiles {
public:
    // The address of the game's page.
    static constexpr std::string_view Address = "/play/";
    // The policy of every /play answer: the module may be compiled
    // ('wasm-unsafe-eval'), scripts, workers and worklets come from here
    // (the game's service worker; the synthesiser's worker may start from a
    // blob), fetches go to this origin only (the report, the soundfont, the
    // service worker's), the web app manifest is the page's own, and no
    // other site frames it.
    static constexpr std::string_view ContentSecurityPolicy =
        "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self' blob:; "
        "connect-src 'self' data:; img-src 'self' data:; style-src 'self' 'unsafe-inline'; media-src 'self' blob:; "
        "manifest-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";
    // The gzip forms, and the files' own bytes, kept in memory at most
    // beside those that answers being sent hold.
    static constexpr std::size_t CacheBytes = 64 * 1024 * 1024;
    static constexpr std::size_t FileBytes = 64 * 1024 * 1024;

    // root empty: the game is not built here.
    explicit PlayFiles(std::filesystem::path root);

    // Whether the path is /play or below it.
    static bool serves(std::string_view path);
    // The answer to a GET or HEAD of /play or a path below it.
    void answer(const HttpRequest& request, const Pages& pages, HttpResponse& response);

private:
    struct File {
        std::filesystem::path path;
        std::size_t size = 0;
        // Nanoseconds since the epoch.
        std::int64_t modified = 0;
        // Size and modification time: the ETag and the gzip cache's stamp.
        std::string stamp;
        std::string lastModified;
    };

    // The regular file the name leads to inside the root, or nothing.
    std::optional<File> find(std::string_view name) const;
    // The file's bytes, kept once for every answer; null when it cannot
    // be read.
    std::shared_ptr<const std::string> bytesOf(const File& file);
    // The answer's body in the file's gzip form: a NAME.gz beside it not
    // older than it, or the cache's (the file is read only when the cache
    // has not kept it). For a HEAD nothing is read: the body is left out,
    // with its length when that is known. False when the gzip form cannot
    // be had.
    bool gzipBody(std::string_view name, const File& file, bool head, HttpResponse& response);
    // 404: the page of a missing file, or when the game's page itself is
    // missing, the page that tells how to build the game.
    void notFound(const Pages& pages, HttpResponse& response) const;

    std::filesystem::path root_;
    GzipCache cache_{CacheBytes};
    KeptBytes files_{FileBytes};
};

} // namespace velsker::service

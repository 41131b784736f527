#include "PlayFiles.h"

#include "MimeTypes.h"
#include "Pages.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/rfc7230.hpp>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>

#include <sys/stat.h>

namespace velsker::service {

namespace {

// Without a trailing slash, so that serves and answer can tell the bare address from the paths
// below it.
constexpr std::string_view Prefix = "/play";
constexpr std::string_view Page = "index.html";
constexpr const char* HtmlType = "text/html; charset=utf-8";

// A relative path of plain names: no empty, "." or ".." segment, nothing
// hidden, no backslash or NUL (which other systems or C strings would read
// as something else).
bool plainPath(std::string_view name)
{
    if (name.empty() || name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
        return false;
    }
    std::size_t begin = 0;
    // Running on to name.size() itself lets a trailing slash count as an empty last segment: for
    // "js/" the second round starts at 3, finds end at 3 and refuses the name. The emptiness test
    // comes first, so name[begin] is never read past the end.
    while (begin <= name.size()) {
        const std::size_t end = std::min(name.find('/', begin), name.size());
        if (end == begin || name[begin] == '.') {
            return false;
        }
        begin = end + 1;
    }
    return true;
}

std::string hex(std::uint64_t value)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    // do-while, so that zero gives "0" and not an empty text. Digits come out lowest first and are
    // put in front: 26 gives "a", then "1a".
    do {
        out.insert(out.begin(), Digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return out;
}

std::string httpDate(std::time_t time)
{
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[40];
    // HTTP wants English day and month names, which strftime gives in the C locale, the one a
    // program starts in.
    const std::size_t length = std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return std::string(text, length);
}

std::optional<std::string> readWhole(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) {
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    // A file that has shrunk since its size was taken fails here and gives nothing, instead of a
    // text padded with zeros. An empty file gives an empty string, which is not a failure.
    if (!in.read(content.data(), static_cast<std::streamsize>(content.size()))) {
        return std::nullopt;
    }
    return content;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Calls each of the comma-separated items of a header's value until one
// answers true; whether one did.
template <typename Test> bool anyItem(std::string_view value, Test test)
{
    std::size_t begin = 0;
    // An empty value still makes one round with an empty item, so a test must cope with that; both
    // tests here answer false to it.
    while (begin <= value.size()) {
        const std::size_t end = std::min(value.find(',', begin), value.size());
        if (test(trimmed(value.substr(begin, end - begin)))) {
            return true;
        }
        begin = end + 1;
    }
    return false;
}

// Whether a weight (a qvalue, "0" to "1.000") is above zero.
bool aboveZero(boost::beast::string_view weight)
{
    return std::any_of(weight.begin(), weight.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// Whether Accept-Encoding takes gzip: by the weight it gives gzip (or
// x-gzip) when it names it, else by the weight of "*", else not; a coding
// without a weight has 1. So "gzip;q=0, *" takes no gzip.
bool acceptsGzip(const std::string& acceptEncoding)
{
    std::optional<bool> named;
    std::optional<bool> any;
    for (const auto& [coding, parameters] : boost::beast::http::ext_list(acceptEncoding)) {
        bool wanted = true;
        for (const auto& [parameter, value] : parameters) {
            if (boost::beast::iequals(parameter, "q")) {
                wanted = aboveZero(value);
            }
        }
        if (boost::beast::iequals(coding, "gzip") || boost::beast::iequals(coding, "x-gzip")) {
            named = named.value_or(false) || wanted;
        } else if (coding == "*") {
            any = any.value_or(false) || wanted;
        }
    }
    return named ? *named : any.value_or(false);
}

bool matches(const std::string& ifNoneMatch, const std::string& etag)
{
    return anyItem(ifNoneMatch, [&](std::string_view tag) {
        // If-None-Match compares weakly: a cache may have marked the tag with W/, and the content
        // is still the same for a 304.
        if (tag.substr(0, 2) == "W/") {
            tag.remove_prefix(2);
        }
        return tag == "*" || tag == etag;
    });
}

} // namespace

PlayFiles::PlayFiles(std::filesystem::path root)
    : root_(std::move(root))
{
}

bool PlayFiles::serves(std::string_view path)
{
    // The character after the prefix decides: "/play" and "/play/x" are served, "/player" is not.
    return path.substr(0, Prefix.size()) == Prefix && (path.size() == Prefix.size() || path[Prefix.size()] == '/');
}

// Checks the name twice, as asked for and again after links are resolved, and returns nothing for
// whatever fails. A caller thus gets only a regular file inside the root.
std::optional<PlayFiles::File> PlayFiles::find(std::string_view name) const
{
    if (root_.empty() || !plainPath(name)) {
        return std::nullopt;
    }
    std::error_code error;
    // The root is resolved too, since the file's path comes back without links and is compared
    // with it as text.
    const std::filesystem::path root = std::filesystem::canonical(root_, error);
    if (error) {
        return std::nullopt;
    }
    // Links are followed, but where they lead must be a plain path inside
    // the root too.
    const std::filesystem::path path = std::filesystem::canonical(root / name, error);
    // The closing slash keeps a neighbour out: "/srv/web2/a" starts with "/srv/web" but not with
    // "/srv/web/". A root of "/" has its slash already.
    const std::string inside = root.native() + (root.native().ends_with('/') ? "" : "/");
    if (error || !path.native().starts_with(inside) ||
        !plainPath(std::string_view(path.native()).substr(inside.size()))) {
        return std::nullopt;
    }
    struct stat status {};
    // Directories, pipes and devices are refused; reading a pipe could block.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    File file;
    file.path = path;
    file.size = static_cast<std::size_t>(status.st_size);
    file.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    // Size and nanoseconds in hex: 26 bytes modified one second after the epoch give
    // "1a-3b9aca00".
    file.stamp = hex(file.size) + "-" + hex(static_cast<std::uint64_t>(file.modified));
    file.lastModified = httpDate(status.st_mtim.tv_sec);
    return file;
}

std::shared_ptr<const std::string> PlayFiles::bytesOf(const File& file)
{
    return files_.made(file.path.native(), file.stamp, [&file] { return readWhole(file.path); });
}

bool PlayFiles::gzipBody(std::string_view name, const File& file, bool head, HttpResponse& response)
{
    const std::optional<File> beside = find(std::string(name) + ".gz");
    if (beside && beside->modified >= file.modified) {
        if (head) {
            response.bodyLeftOut = true;
            response.leftOutLength = beside->size;
            return true;
        }
        if ((response.sharedBody = bytesOf(*beside))) {
            return true;
        }
    }
    std::shared_ptr<const std::string> packed = cache_.kept(file.path.native(), file.stamp);
    if (head) {
        response.bodyLeftOut = true;
        if (packed) {
            response.leftOutLength = packed->size();
        }
        return true;
    }
    // The file is read for its gzip form once and let go.
    response.sharedBody = packed
        ? std::move(packed)
        : cache_.compressed(file.path.native(), file.stamp, [&file] { return readWhole(file.path); });
    return response.sharedBody != nullptr;
}

void PlayFiles::answer(const HttpRequest& request, const Pages& pages, HttpResponse& response)
{
    if (request.path == Prefix) {
        response.redirect(std::string(Address), 301);
        return;
    }
    std::string_view name = std::string_view(request.path).substr(Address.size());
    if (name.empty()) {
        name = Page;
    }
    const std::optional<File> file = find(name);
    if (!file) {
        notFound(pages, response);
        return;
    }
    const MimeTypes::Type type = MimeTypes::of(name);
    // The page, its script and its module come from one build and must
    // match: they are checked again on every load. The rest may be kept
    // an hour.
    const bool sameBuild = type.contentType.starts_with("text/html") ||
        type.contentType.starts_with("text/javascript") || type.contentType == "application/wasm";
    response.setHeader("Cache-Control", sameBuild ? "no-cache" : "public, max-age=3600");
    response.setHeader("Last-Modified", file->lastModified);
    if (type.compressible) {
        response.setHeader("Vary", "Accept-Encoding");
    }
    const bool gzipWanted = type.compressible && acceptsGzip(request.header("Accept-Encoding"));
    // Each form its own tag: a cache must not answer a client that takes
    // no gzip with the gzip form.
    const std::string plainTag = "\"" + file->stamp + "\"";
    const std::string gzipTag = "\"" + file->stamp + "-gz\"";
    if (matches(request.header("If-None-Match"), gzipWanted ? gzipTag : plainTag)) {
        response.setHeader("ETag", gzipWanted ? gzipTag : plainTag);
        response.status = 304;
        return;
    }
    const bool head = request.method == "HEAD";
    if (gzipWanted && gzipBody(name, *file, head, response)) {
        response.setHeader("ETag", gzipTag);
        response.setHeader("Content-Encoding", "gzip");
        response.setHeader("Content-Type", std::string(type.contentType));
        return;
    }
    if (head) {
        response.bodyLeftOut = true;
        response.leftOutLength = file->size;
    } else if (!(response.sharedBody = bytesOf(*file))) {
        notFound(pages, response);
        return;
    }
    response.setHeader("ETag", plainTag);
    response.setHeader("Content-Type", std::string(type.contentType));
}

void PlayFiles::notFound(const Pages& pages, HttpResponse& response) const
{
    // Without the page the whole game is missing: say how it is built.
    std::error_code error;
    // The overload with an error code does not throw; a root that cannot be read counts as not
    // built. The status is 404 either way.
    const bool built = !root_.empty() && std::filesystem::is_regular_file(root_ / Page, error);
    response.status = 404;
    response.setContent(built ? pages.notFound() : pages.notBuilt(), HtmlType);
}

} // namespace velsker::service

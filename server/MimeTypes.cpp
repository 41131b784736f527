#include "MimeTypes.h"

#include "TextEncoding.h"

#include <string>

namespace velsker::service {

namespace {

struct Entry {
    std::string_view extension;
    MimeTypes::Type type;
};

// Pictures are compressed already. A soundfont is mostly 16-bit samples:
// gzip takes a 6 MB one down by 7 % in half a second, not worth the memory
// of keeping the result, so it goes as it is (the browser caches it).
constexpr Entry Types[] = {
    {"html", {"text/html; charset=utf-8", true}},
    {"js", {"text/javascript; charset=utf-8", true}},
    {"mjs", {"text/javascript; charset=utf-8", true}},
    {"wasm", {"application/wasm", true}},
    {"css", {"text/css; charset=utf-8", true}},
    {"json", {"application/json", true}},
    {"webmanifest", {"application/manifest+json", true}},
    {"svg", {"image/svg+xml", true}},
    {"txt", {"text/plain; charset=utf-8", true}},
    {"png", {"image/png", false}},
    {"ico", {"image/vnd.microsoft.icon", false}},
    {"sf2", {"application/octet-stream", false}},
};

constexpr MimeTypes::Type Unknown{"application/octet-stream", false};

} // namespace

MimeTypes::Type MimeTypes::of(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return Unknown;
    }
    const std::string extension = TextEncoding::foldCase(fileName.substr(dot + 1));
    for (const Entry& entry : Types) {
        if (entry.extension == extension) {
            return entry.type;
        }
    }
    return Unknown;
}

} // namespace velsker::service

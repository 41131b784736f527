#include "ports/curl/CurlHttpClient.h"

#include "ports/curl/CurlLibrary.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velsker {

namespace {

// libcurl's program-wide state, set up once and kept to the end: loaded
// and initialised, or the reason why not.
struct CurlState {
    const CurlFunctions& curl;
    CURLcode code = CURLE_FAILED_INIT;
    std::string reason;
    CurlState()
        : curl(CurlLibrary::instance().functions())
    {
        const CurlLibrary& library = CurlLibrary::instance();
        if (!library.loaded()) {
            reason = library.error();
            return;
        }
        code = curl.global_init(CURL_GLOBAL_DEFAULT);
    }
    ~CurlState()
    {
        if (code == CURLE_OK) {
            curl.global_cleanup();
        }
    }
    CurlState(const CurlState&) = delete;
    CurlState& operator=(const CurlState&) = delete;
};

const CurlState& state()
{
    static const CurlState instance;
    return instance;
}

// Where the reply's body goes: kept up to the limit; past it the transfer
// stops.
struct BodySink {
    std::string& body;
    std::size_t limit;
    bool cut = false;
};

std::size_t keepBody(char* data, std::size_t size, std::size_t count, void* user)
{
    BodySink& sink = *static_cast<BodySink*>(user);
    const std::size_t bytes = size * count;
    const std::size_t room = sink.limit - sink.body.size();
    if (bytes <= room) {
        sink.body.append(data, bytes);
        return bytes;
    }
    sink.body.append(data, room);
    sink.cut = true;
    // Any other count than the one handed in ends the transfer.
    return room;
}

HttpReply failure(CURLcode code, std::string text)
{
    HttpReply reply;
    reply.errorCode = static_cast<std::int32_t>(code);
    if (text.empty()) {
        const CurlState& curl = state();
        if (!curl.reason.empty()) {
            text = curl.reason;
        } else if (curl.curl.easy_strerror) {
            text = curl.curl.easy_strerror(code);
        } else {
            text = "libcurl error " + std::to_string(static_cast<int>(code));
        }
    }
    reply.errorText = std::move(text);
    return reply;
}

bool isHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
        c == '_';
}

bool isAddressLiteralCharacter(char c)
{
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

// A host name, an IPv4 address or a bare IPv6 address; the latter comes
// back in brackets, as it stands in a URL.
std::string urlHost(std::string_view host)
{
    if (host.empty()) {
        return {};
    }
    if (std::all_of(host.begin(), host.end(), isHostCharacter)) {
        return std::string(host);
    }
    if (host.find(':') != std::string_view::npos && std::all_of(host.begin(), host.end(), isAddressLiteralCharacter)) {
        std::string bracketed(1, '[');
        bracketed.append(host);
        bracketed.push_back(']');
        return bracketed;
    }
    return {};
}

// The path and query as they go on the request line: visible characters
// only, no fragment.
bool isTarget(std::string_view target)
{
    return !target.empty() && target.front() == '/' &&
        std::all_of(target.begin(), target.end(), [](char c) { return c > ' ' && c < '\x7f' && c != '#'; });
}

bool isMethod(std::string_view method)
{
    return !method.empty() && std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A header's value: no line ends or other control characters, so that it
// stays one header.
bool isHeaderValue(std::string_view value)
{
    return std::all_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 0x20 && byte != 0x7f) || c == '\t';
    });
}

long milliseconds(std::uint32_t value)
{
    return static_cast<long>(std::min<std::uint64_t>(value, static_cast<std::uint64_t>(LONG_MAX)));
}

using EasyHandle = std::unique_ptr<CURL, decltype(CurlFunctions::easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(CurlFunctions::slist_free_all)>;

// Appends a line to the list; false (and the list kept) when out of memory.
bool appendHeader(const CurlFunctions& curl, HeaderList& headers, const std::string& line)
{
    curl_slist* longer = curl.slist_append(headers.get(), line.c_str());
    if (!longer) {
        return false;
    }
    headers.release();
    headers.reset(longer);
    return true;
}

} // namespace

// libcurl is loaded and set up at the first request, not here: the
// program makes its client at start, and the library and the many it
// depends on would cost every start time that few runs need.
CurlHttpClient::CurlHttpClient() = default;

bool CurlHttpClient::available()
{
    return state().code == CURLE_OK;
}

HttpReply CurlHttpClient::send(const HttpClientRequest& request)
{
    if (!available()) {
        return failure(state().code, {});
    }
    if (request.scheme != "http" && request.scheme != "https") {
        return failure(CURLE_UNSUPPORTED_PROTOCOL, "only http and https are used, not \"" + request.scheme + "\"");
    }
    const std::string host = urlHost(request.host);
    if (host.empty() || request.port == 0 || !isTarget(request.target)) {
        return failure(CURLE_URL_MALFORMAT,
            "not a web address: host \"" + request.host + "\", port " + std::to_string(request.port) + ", target \"" +
                request.target + "\"");
    }
    if (!isMethod(request.method) || !isHeaderValue(request.contentType) || !isHeaderValue(request.userAgent)) {
        return failure(CURLE_BAD_FUNCTION_ARGUMENT, "the method, content type or user agent is not one header's text");
    }
    const std::string url = request.scheme + "://" + host + ":" + std::to_string(request.port) + request.target;

    const CurlFunctions& curl = state().curl;
    const EasyHandle easy(curl.easy_init(), curl.easy_cleanup);
    HeaderList headers(nullptr, curl.slist_free_all);
    // An empty value takes out the header curl would add by itself; with
    // no Content-Type given a POST goes without one.
    if (!easy || !appendHeader(curl, headers, "Expect:") || !appendHeader(curl, headers, "Accept:") ||
        !appendHeader(
            curl, headers, request.contentType.empty() ? "Content-Type:" : "Content-Type: " + request.contentType)) {
        return failure(CURLE_OUT_OF_MEMORY, {});
    }

    char errors[CURL_ERROR_SIZE] = {};
    std::string body;
    BodySink sink{body, request.maxReplyBytes};
    CURL* handle = easy.get();
    CURLcode code = CURLE_OK;
    const auto set = [&code](CURLcode result) {
        if (code == CURLE_OK) {
            code = result;
        }
    };
    set(curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, errors));
    set(curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
#if LIBCURL_VERSION_NUM >= 0x075500
    set(curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https"));
#else
    set(curl.easy_setopt(handle, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
#endif
    set(curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl.easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L));
    set(curl.easy_setopt(handle, CURLOPT_URL, url.c_str()));
    set(curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connectTimeoutMilliseconds)));
    set(curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS, milliseconds(request.totalTimeoutMilliseconds)));
    set(curl.easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get()));
    if (!request.userAgent.empty()) {
        set(curl.easy_setopt(handle, CURLOPT_USERAGENT, request.userAgent.c_str()));
    }
    if (request.method == "HEAD") {
        set(curl.easy_setopt(handle, CURLOPT_NOBODY, 1L));
    } else if (request.method == "GET" && request.body.empty()) {
        set(curl.easy_setopt(handle, CURLOPT_HTTPGET, 1L));
    } else if (request.method == "POST" || !request.body.empty()) {
        set(curl.easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())));
        set(curl.easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data()));
    }
    if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
        set(curl.easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str()));
    } else if (request.method == "GET" && !request.body.empty()) {
        set(curl.easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "GET"));
    }
    set(curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keepBody));
    set(curl.easy_setopt(handle, CURLOPT_WRITEDATA, &sink));
    if (code != CURLE_OK) {
        return failure(code, errors);
    }

    code = curl.easy_perform(handle);
    // A body cut at the limit ends the transfer as a write error; the reply
    // itself came back.
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && sink.cut)) {
        return failure(code, errors);
    }
    long status = 0;
    curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    HttpReply reply;
    reply.completed = true;
    reply.status = static_cast<std::int32_t>(status);
    reply.body = std::move(body);
    return reply;
}

} // namespace velsker

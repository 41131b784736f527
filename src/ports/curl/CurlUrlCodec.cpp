/*
 * Escapes query values and normalises web addresses with libcurl's functions, or hands the text to
 * the fallback codec when the library did not load. Both methods copy libcurl's result into a
 * std::string and let a unique_ptr release the original through curl_free. A failure inside a
 * loaded libcurl gives an empty string and does not go to the fallback.
 */
#include "ports/curl/CurlUrlCodec.h"

#include "ports/curl/CurlLibrary.h"

#include <memory>

namespace velsker {

CurlUrlCodec::CurlUrlCodec(const UrlCodec& fallback)
    : fallback_(fallback)
{
}

std::string CurlUrlCodec::queryValue(std::string_view text) const
{
    const CurlLibrary& library = CurlLibrary::instance();
    if (!library.loaded()) {
        return fallback_.queryValue(text);
    }
    const CurlFunctions& curl = library.functions();
    // libcurl escapes every byte but the unreserved ones (letters, digits
    // and -._~); it needs no handle for that.
    const std::unique_ptr<char, decltype(CurlFunctions::free)> escaped(
        curl.easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl.free);
    return escaped ? std::string(escaped.get()) : std::string();
}

std::string CurlUrlCodec::canonical(std::string_view address) const
{
    const CurlLibrary& library = CurlLibrary::instance();
    if (!library.loaded()) {
        return fallback_.canonical(address);
    }
    const CurlFunctions& curl = library.functions();
    const std::unique_ptr<CURLU, decltype(CurlFunctions::url_cleanup)> url(curl.url(), curl.url_cleanup);
    if (!url) {
        return {};
    }
    // url_set reads up to a zero byte, which a string_view need not have.
    const std::string text(address);
    // Only web addresses: a scheme the URL parser must not guess.
    if (curl.url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_URLENCODE | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return {};
    }
    char* out = nullptr;
    if (curl.url_get(url.get(), CURLUPART_URL, &out, 0) != CURLUE_OK || !out) {
        return {};
    }
    // Owned from here on, so the text is freed even if the copy throws.
    const std::unique_ptr<char, decltype(CurlFunctions::free)> owned(out, curl.free);
    return std::string(owned.get());
}

} // namespace velsker

/*
 * Builds the addresses of the game's web pages and opens addresses in the browser. Values placed
 * in a query go through queryValue, and open() passes its address through canonical, where an
 * empty result means refused. Both use libcurl when it is loaded and simple rules of their own
 * when not, so the result can differ between the two cases.
 */
#include "shell/WebLinks.h"

#include "platform/Browser.h"
#include "platform/DialogHost.h"

#include "platform/curl/CurlLibrary.h"

#include <curl/curl.h>

#include <algorithm>

#include <memory>
#include <string_view>
#include <utility>

namespace velsker {

namespace {

// Without libcurl: every byte but the unreserved ones (letters, digits and
// -._~) as %XX.
std::string percentEncoded(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, so that the shift gives 0 to 15 also for bytes from 0x80 up: 0xE4 becomes %E4.
        const auto byte = static_cast<unsigned char>(c);
        // Ranges instead of isalnum, whose answer depends on the locale.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out += {'%', Hex[byte >> 4], Hex[byte & 0x0f]};
        }
    }
    return out;
}

// Without libcurl an address is taken as it is, if it is visible ASCII
// only.
bool isPlainAddress(std::string_view address)
{
    // A byte from 0x80 up fails whether char is signed or not: it is either negative, so below the
    // space, or above 0x7f. An empty text passes, but canonical has checked the scheme first.
    return std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < '\x7f'; });
}

} // namespace

WebLinks::WebLinks(Browser& browser, DialogHost& dialogs, ServiceHosts hosts)
    : browser_(browser)
    , dialogs_(dialogs)
    , hosts_(std::move(hosts))
{
}

bool WebLinks::open(std::string_view address)
{
    const std::string canonicalAddress = canonical(address);
    // A refused address never reaches the browser; it gives the same message as a browser that
    // didn't open.
    if (!canonicalAddress.empty() && browser_.open(canonicalAddress)) {
        return true;
    }
    dialogs_.showMessage("Unable to open web browser window", "error", MessageButtons::Ok);
    return false;
}

std::string WebLinks::redirectAddress(std::string_view button) const
{
    return hosts_.redirect.origin() + "/redirect.asp?gameid=" + std::to_string(GameId) +
        "&button=" + queryValue(button);
}

std::string WebLinks::webSiteAddress(std::string_view pathAndQuery) const
{
    // The path and query are added as they are, so they must begin with a slash and hold values
    // already encoded, as in sendGameAddress.
    return hosts_.webSite.origin() + std::string(pathAndQuery);
}

std::string WebLinks::memberPageAddress(
    std::string_view machineId, std::string_view login, std::string_view password) const
{
    return webSiteAddress("/user/default.asp?computerid=" + queryValue(machineId) +
        "&gameid=" + std::to_string(GameId) + "&loginname=" + queryValue(login) +
        "&loginpassword=" + queryValue(password) + "&showable=1");
}

std::string WebLinks::sendGameAddress(std::string_view machineId, std::string_view from, std::string_view to) const
{
    return webSiteAddress("/sendgamefromgame.asp?computerid=" + queryValue(machineId) +
        "&gameid=" + std::to_string(GameId) + "&from=" + queryValue(from) + "&to=" + queryValue(to));
}

std::string WebLinks::queryValue(std::string_view text)
{
    const CurlLibrary& library = CurlLibrary::instance();
    if (!library.loaded()) {
        return percentEncoded(text);
    }
    const CurlFunctions& curl = library.functions();
    // libcurl escapes every byte but the unreserved ones (letters, digits
    // and -._~); it needs no handle for that.
    const std::unique_ptr<char, decltype(CurlFunctions::free)> escaped(
        curl.easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl.free);
    // A null result, when escaping failed, leaves the value empty, and the rest of the address is
    // still built.
    return escaped ? std::string(escaped.get()) : std::string();
}

std::string WebLinks::canonical(std::string_view address)
{
    const CurlLibrary& library = CurlLibrary::instance();
    if (!library.loaded()) {
        // Without the URL parser only plain web addresses pass.
        const bool web = address.starts_with("http://") || address.starts_with("https://");
        // A space in the path refuses the address here, while the libcurl branch below encodes it.
        return web && isPlainAddress(address) ? std::string(address) : std::string();
    }
    const CurlFunctions& curl = library.functions();
    const std::unique_ptr<CURLU, decltype(CurlFunctions::url_cleanup)> url(curl.url(), curl.url_cleanup);
    if (!url) {
        return {};
    }
    const std::string text(address);
    // Only web addresses: a scheme the URL parser must not guess.
    if (curl.url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_URLENCODE | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return {};
    }
    char* out = nullptr;
    if (curl.url_get(url.get(), CURLUPART_URL, &out, 0) != CURLUE_OK || !out) {
        return {};
    }
    // libcurl allocated the text, so libcurl's free releases it, after the caller's copy is made.
    const std::unique_ptr<char, decltype(CurlFunctions::free)> owned(out, curl.free);
    return std::string(owned.get());
}

} // namespace velsker

#include "shell/WebLinks.h"

#include "platform/Browser.h"
#include "platform/DialogHost.h"

#include <curl/curl.h>

#include <memory>
#include <string_view>
#include <utility>

namespace velsker {

WebLinks::WebLinks(Browser& browser, DialogHost& dialogs, ServiceHosts hosts)
    : browser_(browser)
    , dialogs_(dialogs)
    , hosts_(std::move(hosts))
{
}

bool WebLinks::open(std::string_view address)
{
    const std::string canonicalAddress = canonical(address);
    if (!canonicalAddress.empty() && browser_.open(canonicalAddress)) {
        return true;
    }
    dialogs_.showMessage("Unable to open web browser window", "error", MessageButtons::Ok);
    return false;
}

std::string WebLinks::redirectAddress(std::string_view button) const
{
    return hosts_.redirect.origin() + "/redirect.asp?gameid=" + std::to_string(GameId) + "&button=" +
        queryValue(button);
}

std::string WebLinks::webSiteAddress(std::string_view pathAndQuery) const
{
    return hosts_.webSite.origin() + std::string(pathAndQuery);
}

std::string WebLinks::memberPageAddress(std::string_view machineId, std::string_view login,
    std::string_view password) const
{
    return webSiteAddress("/user/default.asp?computerid=" + queryValue(machineId) + "&gameid=" +
        std::to_string(GameId) + "&loginname=" + queryValue(login) + "&loginpassword=" + queryValue(password) +
        "&showable=1");
}

std::string WebLinks::sendGameAddress(std::string_view machineId, std::string_view from, std::string_view to) const
{
    return webSiteAddress("/sendgamefromgame.asp?computerid=" + queryValue(machineId) + "&gameid=" +
        std::to_string(GameId) + "&from=" + queryValue(from) + "&to=" + queryValue(to));
}

std::string WebLinks::queryValue(std::string_view text)
{
    // libcurl escapes every byte but the unreserved ones (letters, digits
    // and -._~); it needs no handle for that.
    const std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
    return escaped ? std::string(escaped.get()) : std::string();
}

std::string WebLinks::canonical(std::string_view address)
{
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url) {
        return {};
    }
    const std::string text(address);
    // Only web addresses: a scheme the URL parser must not guess.
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_URLENCODE | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return {};
    }
    char* out = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &out, 0) != CURLUE_OK || !out) {
        return {};
    }
    const std::unique_ptr<char, decltype(&curl_free)> owned(out, &curl_free);
    return std::string(owned.get());
}

} // namespace velsker

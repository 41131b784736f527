/*
 * Builds page addresses from a configured host's origin, a fixed path and encoded values, and
 * hands finished addresses to the browser. Building an address opens nothing; the caller passes
 * the result to open. Each call reads the hosts held at that moment, so replacing them affects
 * later addresses only.
 */
#include "online/WebLinks.h"

#include "online/ScoreProtocol.h"
#include "platform/Browser.h"
#include "platform/DialogHost.h"
#include "platform/UrlCodec.h"

#include <utility>

namespace velsker {

WebLinks::WebLinks(Browser& browser, DialogHost& dialogs, const UrlCodec& urls, ServiceHosts hosts)
    : browser_(browser)
    , dialogs_(dialogs)
    , urls_(urls)
    , hosts_(std::move(hosts))
{
}

bool WebLinks::open(std::string_view address)
{
    const std::string canonicalAddress = urls_.canonical(address);
    // An empty canonical form skips the browser and ends in the same message as a browser that
    // does not start.
    if (!canonicalAddress.empty() && browser_.open(canonicalAddress)) {
        return true;
    }
    dialogs_.showMessage("Unable to open web browser window", "error", MessageButtons::Ok, captions_);
    return false;
}

std::string WebLinks::redirectAddress(std::string_view button) const
{
    return hosts_.redirect.origin() + "/redirect.asp?gameid=" + std::to_string(ScoreProtocol::GameId) +
        "&button=" + queryValue(button);
}

std::string WebLinks::webSiteAddress(std::string_view pathAndQuery) const
{
    // The text is joined on unchanged, so it must begin with '/' and its values must already have
    // gone through queryValue.
    return hosts_.webSite.origin() + std::string(pathAndQuery);
}

std::string WebLinks::memberPageAddress(
    std::string_view machineId, std::string_view login, std::string_view password) const
{
    return webSiteAddress("/user/default.asp?computerid=" + queryValue(machineId) +
        "&gameid=" + std::to_string(ScoreProtocol::GameId) + "&loginname=" + queryValue(login) +
        "&loginpassword=" + queryValue(password) + "&showable=1");
}

std::string WebLinks::sendGameAddress(std::string_view machineId, std::string_view from, std::string_view to) const
{
    return webSiteAddress("/sendgamefromgame.asp?computerid=" + queryValue(machineId) +
        "&gameid=" + std::to_string(ScoreProtocol::GameId) + "&from=" + queryValue(from) + "&to=" + queryValue(to));
}

std::string WebLinks::queryValue(std::string_view text) const
{
    return urls_.queryValue(text);
}

} // namespace velsker

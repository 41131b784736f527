#pragma once
// The web pages the program sends the user to, and the hand-over of an
// address to the browser. A browser that cannot be started is reported in
// a message box; the caller goes on either way. Addresses are put into
// canonical form, and typed values encoded, by the platform's URL codec.

#include "online/ServiceHosts.h"
#include "platform/DialogHost.h"

#include <string>
#include <string_view>
#include <utility>

namespace velsker {

class Browser;
class UrlCodec;

class WebLinks {
public:
    WebLinks(Browser& browser, DialogHost& dialogs, const UrlCodec& urls, ServiceHosts hosts);

    // Puts the address into canonical form and opens it; false (after the
    // message) when no browser started.
    bool open(std::string_view address);

    // The redirect host's "/redirect.asp?gameid=73&button=" and the value.
    std::string redirectAddress(std::string_view button) const;
    // The web site's origin and the path with its query.
    std::string webSiteAddress(std::string_view pathAndQuery) const;
    // The member pages of a login: the web site reads the login and the
    // password from the address.
    std::string memberPageAddress(std::string_view machineId, std::string_view login, std::string_view password) const;
    // The web site's page that mails the game from one address to another.
    std::string sendGameAddress(std::string_view machineId, std::string_view from, std::string_view to) const;

    // A value for a query, percent-encoded whole, so what a user typed
    // cannot add parameters, cut the address or change its path.
    std::string queryValue(std::string_view text) const;

    const ServiceHosts& hosts() const { return hosts_; }
    void setHosts(ServiceHosts hosts) { hosts_ = std::move(hosts); }
    // The button texts of the message, in the game's language.
    void setMessageCaptions(const MessageCaptions& captions) { captions_ = captions; }

private:
    Browser& browser_;
    DialogHost& dialogs_;
    const UrlCodec& urls_;
    ServiceHosts hosts_;
    // Its one button says OK in either language until the program hands
    // over the game's captions.
    MessageCaptions captions_{"OK", "", "", ""};
};

} // namespace velsker

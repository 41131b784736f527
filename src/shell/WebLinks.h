#pragma once
// The web pages the program sends the user to, and the hand-over of an
// address to the browser. A browser that cannot be started is reported in
// a message box; the caller goes on either way.

#include "shell/ServiceHosts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace velsker {

class Browser;
class DialogHost;

class WebLinks {
public:
    static constexpr std::int32_t GameId = 73;

    WebLinks(Browser& browser, DialogHost& dialogs, ServiceHosts hosts);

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
    static std::string queryValue(std::string_view text);
    // The address in canonical form (characters that may not stand in an
    // address percent-encoded); empty when it is not an address at all.
    static std::string canonical(std::string_view address);

    const ServiceHosts& hosts() const { return hosts_; }
    void setHosts(ServiceHosts hosts) { hosts_ = std::move(hosts); }

private:
    Browser& browser_;
    DialogHost& dialogs_;
    ServiceHosts hosts_;
};

} // namespace velsker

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

    // Opens the address; false (after the message) when no browser started.
    bool open(std::string_view address);

    // "http://" and the redirect host, "/redirect.asp?gameid=73&button="
    // and the button value.
    std::string redirectAddress(std::string_view button) const;
    // "http://", the web site's host and the path with its query.
    std::string webSiteAddress(std::string_view pathAndQuery) const;

    // A value for a query: everything but letters, digits and -._~@ as %XX,
    // so what a user typed cannot add parameters or change the path.
    static std::string queryValue(std::string_view text);
    // The address with every byte that may not stand in one (controls,
    // space, non-ASCII, "<>\^`{|}) as %XX.
    static std::string canonical(std::string_view address);

    const ServiceHosts& hosts() const { return hosts_; }
    void setHosts(ServiceHosts hosts) { hosts_ = std::move(hosts); }

private:
    Browser& browser_;
    DialogHost& dialogs_;
    ServiceHosts hosts_;
};

} // namespace velsker

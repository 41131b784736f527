#include "shell/WebLinks.h"

#include "platform/Browser.h"
#include "platform/DialogHost.h"

#include <cctype>
#include <string_view>
#include <utility>

namespace velsker {

namespace {

constexpr char Hex[] = "0123456789ABCDEF";

void appendEscaped(std::string& out, unsigned char c)
{
    out += '%';
    out += Hex[c >> 4];
    out += Hex[c & 15];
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
    if (browser_.open(address)) {
        return true;
    }
    dialogs_.showMessage("Unable to open web browser window", "error", MessageButtons::Ok);
    return false;
}

std::string WebLinks::redirectAddress(std::string_view button) const
{
    return "http://" + hosts_.redirect + "/redirect.asp?gameid=" + std::to_string(GameId) + "&button=" +
        std::string(button);
}

std::string WebLinks::webSiteAddress(std::string_view pathAndQuery) const
{
    return "http://" + hosts_.webSite + std::string(pathAndQuery);
}

std::string WebLinks::queryValue(std::string_view text)
{
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@') {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

std::string WebLinks::canonical(std::string_view address)
{
    constexpr std::string_view unsafe = "\"<>\\^`{|}";
    std::string out;
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || unsafe.find(ch) != std::string_view::npos) {
            appendEscaped(out, c);
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace velsker

#include "ports/web/WebBrowser.h"

#include <emscripten.h>

#include <algorithm>

namespace velsker {

namespace {

// clang-format off
EM_JS(int, velsker_open_link, (const char* address, const char* hosts), {
    return Module.velskerPage.openLink(UTF8ToString(address), UTF8ToString(hosts).split("\n")) ? 1 : 0;
});
// clang-format on

} // namespace

void WebBrowser::setAllowedHosts(const std::vector<std::string>& hosts)
{
    hosts_ = hosts;
}

bool WebBrowser::open(std::string_view address)
{
    // A canonical address is visible ASCII through and through; anything
    // else is refused rather than guessed at.
    if (address.empty() || !std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < '\x7f'; })) {
        return false;
    }
    std::string hosts;
    for (const std::string& host : hosts_) {
        hosts += host + '\n';
    }
    return velsker_open_link(std::string(address).c_str(), hosts.c_str()) != 0;
}

} // namespace velsker

/*
 * Decides whether a password check may go ahead, with four counters kept in one store. admit()
 * returns 0, or the wait from the first counter that refuses. matched() marks a login and address
 * as known, and while the mark is seen admit() skips the counters of the address alone and of the
 * login alone.
 */
#include "GuessLimit.h"

#include "TextEncoding.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace velsker::service {

namespace {

constexpr std::size_t MaxOtherKeyBytes = 64;

// The counters' key of a login (case folded) from an address (its key).
std::string pairKey(const std::string& who, const std::string& where)
{
    return who + '|' + where;
}

} // namespace

GuessLimit::GuessLimit(LimitStore& store, Allowances allowances)
    : byAddress_(store, "guess-address", allowances.perAddress, std::chrono::minutes(1))
    , byLoginAndAddress_(store, "guess-login-address", allowances.perLoginAndAddress, std::chrono::minutes(1))
    , byLogin_(store, "guess-login", allowances.perLogin, LoginWindow)
    // Only seen() is asked of it: any allowance counts.
    , knownAddresses_(store, "known-address", 1, KnownAddressTime)
{
}

std::string GuessLimit::addressKey(const std::string& address)
{
    boost::system::error_code error;
    const boost::asio::ip::address parsed = boost::asio::ip::make_address(address, error);
    if (error) {
        // Text that is no IP address is still counted, under at most its first 64 bytes, so the
        // key's length stays bounded.
        return address.substr(0, MaxOtherKeyBytes);
    }
    if (parsed.is_v4()) {
        return parsed.to_string();
    }
    const boost::asio::ip::address_v6 v6 = parsed.to_v6();
    if (v6.is_v4_mapped()) {
        // Gives the key the plain IPv4 address would get. The /64 cut below would put all mapped
        // addresses under one key.
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    }
    boost::asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

long GuessLimit::admit(const std::string& login, const std::string& address)
{
    const std::string who = TextEncoding::foldCase(login);
    const std::string where = addressKey(address);
    const std::string pair = pairKey(who, where);
    const bool known = knownAddresses_.seen(pair) > 0;
    if (!known) {
        if (const long wait = byAddress_.take(where)) {
            return wait;
        }
    }
    // Asked for known pairs too. It comes before byLogin_, so a guess refused here takes nothing
    // from the login's allowance, which other addresses share.
    if (const long wait = byLoginAndAddress_.take(pair)) {
        return wait;
    }
    if (!known) {
        if (const long wait = byLogin_.take(who)) {
            return wait;
        }
    }
    return 0;
}

void GuessLimit::matched(const std::string& login, const std::string& address)
{
    const std::string pair = pairKey(TextEncoding::foldCase(login), addressKey(address));
    // Counted once a window: a member's every report asks, and only a read.
    if (knownAddresses_.seen(pair) == 0) {
        knownAddresses_.count(pair);
    }
}

} // namespace velsker::service

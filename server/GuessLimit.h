#pragma once
// The password checks that run the slow hash, and how many a client may
// have. A check the limits refuse is answered 429 at once, before any hash.
// They are meant to keep guessing slow and cheap to refuse without letting
// anyone lock a member out:
//
// - per client address, every login together: perAddress a minute;
// - per login from one address: perLoginAndAddress a minute;
// - per login from every address together: perLogin in LoginWindow, the
//   ceiling for guesses spread over many addresses.
//
// An address the login's right password has come from (within
// KnownAddressTime) is the login's known address: its checks of that login
// count only against the per-login-and-address limit, so guesses from
// elsewhere, however many, never refuse the member at home, at school or
// at work. A password whose digest the hasher remembers is checked without
// a hash and before these limits (PasswordCheck), so a member whose
// password matched once since the start is never refused either.
//
// Every check that is let through counts, whether it then matches or not:
// counting as it is let in bounds the hashes that run at once, however many
// arrive together. A right password runs the hash only when its digest is
// not remembered yet, so members seldom count. Logins that differ only in
// the case of A-Z are one login; IPv6 addresses count by their /64, the
// block one subscriber is given.
//
// All of it is kept in RateLimiter counters, and nothing else, so that the
// counters can be shared by several instances of the service.

#include "RateLimiter.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace velsker::service {

class GuessLimit {
public:
    // 0 turns that limit off.
    struct Allowances {
        std::size_t perLoginAndAddress = 5;
        std::size_t perAddress = 30;
        std::size_t perLogin = 20;
    };
    static constexpr std::chrono::minutes LoginWindow{10};
    static constexpr std::chrono::hours KnownAddressTime{24 * 30};

    // The counters are kept in the store.
    GuessLimit(LimitStore& store, Allowances allowances);

    // Before a check of the login's password from the address that runs the
    // hash: 0 when it may run (it is counted now), else the seconds until
    // it may.
    long admit(const std::string& login, const std::string& address);
    // The login's right password came from the address.
    void matched(const std::string& login, const std::string& address);

    // The address as the counters key it: an IPv4 address as it is, an
    // IPv6 one by its /64 ("2001:db8:1:2::/64"; an IPv4-mapped one as
    // IPv4), and a text that is no address cut to 64 bytes.
    static std::string addressKey(const std::string& address);

private:
    RateLimiter byAddress_;
    RateLimiter byLoginAndAddress_;
    RateLimiter byLogin_;
    RateLimiter knownAddresses_;
};

} // namespace velsker::service

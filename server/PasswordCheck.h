#pragma once
// A login's password checked the way every route checks it (the score
// report and the member page): a password whose digest is remembered
// matches at once, before any limit and without a hash; any other waits for
// the guess limits (GuessLimit), which may refuse it at once, and then for
// the slow hash on the hasher's threads, holding no worker meanwhile. A
// login that has no member is checked against the stand-in hash, under the
// same limits, so that its answer looks and takes the same.

#include <functional>
#include <string>

namespace velsker::service {

class GuessLimit;
class PasswordHasher;

class PasswordCheck {
public:
    enum class Outcome { Match, Mismatch, Limited, Busy };
    struct Result {
        Outcome outcome = Outcome::Mismatch;
        // Limited: the seconds until the limit lets the check through.
        long retryAfterSeconds = 0;
    };
    using Done = std::function<void(Result)>;
    // Hands work to a worker thread.
    using Resume = std::function<void(std::function<void()>)>;

    PasswordCheck(PasswordHasher& hasher, GuessLimit& guesses);

    // Checks the password of the login (as it was typed or sent) against
    // the member's hash text (empty: the login has no member), for a client
    // at the address. Called on a worker; done is called once on a worker
    // too: at once when the answer is known without a hash, else through
    // resume once the hash is done.
    void check(const std::string& login, const std::string& hashText, const std::string& password,
        const std::string& address, const Resume& resume, Done done);

private:
    PasswordHasher& hasher_;
    GuessLimit& guesses_;
};

} // namespace velsker::service

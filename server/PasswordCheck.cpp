/*
 * Settles a password in up to three steps of rising cost: the remembered digest, the guess limits,
 * then the queued slow hash. An answer from the hasher, Busy included, passes through resume
 * before guesses_ or done is touched.
 */
#include "PasswordCheck.h"

#include "GuessLimit.h"
#include "PasswordHasher.h"

#include <memory>
#include <utility>

namespace velsker::service {

PasswordCheck::PasswordCheck(PasswordHasher& hasher, GuessLimit& guesses)
    : hasher_(hasher)
    , guesses_(guesses)
{
}

void PasswordCheck::check(const std::string& login, const std::string& hashText, const std::string& password,
    const std::string& address, const Resume& resume, Done done)
{
    if (!hashText.empty() && hasher_.remembered(hashText, password)) {
        guesses_.matched(login, address);
        done(Result{Outcome::Match});
        return;
    }
    // Zero admits the guess; any other value is the wait in seconds and ends the check before a
    // hash is queued.
    if (const long wait = guesses_.admit(login, address)) {
        done(Result{Outcome::Limited, wait});
        return;
    }
    // resume is copied in because the caller's reference may be gone by then; this is not kept
    // alive, so the object must outlast its queued checks.
    auto hashed = [this, login, address, resume, done = std::move(done)](PasswordHasher::Check checked) {
        resume([this, login, address, done, checked] {
            switch (checked) {
            case PasswordHasher::Check::Match:
                guesses_.matched(login, address);
                done(Result{Outcome::Match});
                break;
            case PasswordHasher::Check::Mismatch: done(Result{Outcome::Mismatch}); break;
            case PasswordHasher::Check::Busy: done(Result{Outcome::Busy}); break;
            }
        });
    };
    if (hashText.empty()) {
        hasher_.checkNobody(password, std::move(hashed));
    } else {
        hasher_.check(hashText, password, std::move(hashed));
    }
}

} // namespace velsker::service

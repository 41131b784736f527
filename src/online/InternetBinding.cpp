/*
 * Checks that the HTTP client can work before an online operation and files failures in the
 * caller's status record; binding sends no request, and a successful one leaves the record as it
 * was.
 */
#include "online/InternetBinding.h"

#include "online/ScoreReport.h"
#include "platform/HttpClient.h"

namespace velsker {

InternetBinding::InternetBinding(HttpClient& http)
    : http_(http)
{
}

bool InternetBinding::bind(ScoreReport& status)
{
    if (!http_.available()) {
        status.resultCode = Unavailable;
        status.resultText = UnavailableText;
        return false;
    }
    bound_ = true;
    return true;
}

void InternetBinding::unbind()
{
    bound_ = false;
}

std::int32_t InternetBinding::captureError(ScoreReport& status, std::int32_t code, std::string_view text)
{
    status.resultCode = code;
    status.resultText = text.substr(0, ErrorTextLength);
    return code;
}

} // namespace velsker

#pragma once
// The online features' hold on the HTTP client: every online operation
// binds before its requests and unbinds after them. The client keeps no
// connection between requests, so binding only checks that it can work.
// Failures go into the status record's resultCode and resultText.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velsker {

class HttpClient;
struct ScoreReport;

class InternetBinding {
public:
    static constexpr std::int32_t Unavailable = -1;
    static constexpr std::string_view UnavailableText = "Kunde inte hitta WinInet.dll";
    // Of an error's text, the status record keeps this many characters.
    static constexpr std::size_t ErrorTextLength = 127;

    explicit InternetBinding(HttpClient& http);

    // False, with Unavailable and its text filed, when the client cannot
    // work.
    bool bind(ScoreReport& status);
    void unbind();
    bool bound() const { return bound_; }

    // Files the error's number and the start of its text; returns the number.
    static std::int32_t captureError(ScoreReport& status, std::int32_t code, std::string_view text);

private:
    HttpClient& http_;
    bool bound_ = false;
};

} // namespace velsker

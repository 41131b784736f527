#pragma once
// The HTTP client on libcurl: one easy handle per request, no signals, only
// http and https, no redirects followed, the system's proxy settings (the
// usual environment variables). The request carries its own Content-Type
// and user agent and nothing else that curl can leave out; the reply's body
// is kept up to the request's limit, and a longer one is cut there and its
// transfer stopped.

#include "platform/HttpClient.h"

namespace velsker {

class CurlHttpClient : public HttpClient {
public:
    // Initialises libcurl for the program the first time a client is made.
    CurlHttpClient();

    bool available() override;
    HttpReply send(const HttpClientRequest& request) override;
};

} // namespace velsker

#pragma once
// HTTP requests with the browser's fetch, awaited through ASYNCIFY so that
// the program waits for the reply as it does on the desktop while the page
// stays live. The time-out covers the whole request (fetch has no separate
// connect phase to bound); a request that runs out is aborted.

#include "platform/HttpClient.h"

namespace velsker {

class WebHttpClient : public HttpClient {
public:
    bool available() override { return true; }
    HttpReply send(const HttpClientRequest& request) override;
};

} // namespace velsker

#pragma once
// An HTTP client where there is none: it cannot work, so every online
// operation fails as it does when the network library is missing.

#include "platform/HttpClient.h"

namespace velsker {

class NullHttpClient : public HttpClient {
public:
    bool available() override { return false; }
    HttpReply send(const HttpClientRequest&) override { return {}; }
};

} // namespace velsker

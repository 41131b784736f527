#pragma once
// An HTTP client that answers every request with the same reply, cut to the
// size the request allows, and keeps each request it was given.

#include "platform/HttpClient.h"

#include <algorithm>
#include <vector>

namespace velsker::test {

class FakeHttpClient : public HttpClient {
public:
    bool isAvailable = true;
    HttpReply reply{true, 200, "0\n12", 0, {}};
    std::vector<HttpClientRequest> requests;

    bool available() override { return isAvailable; }
    HttpReply send(const HttpClientRequest& request) override
    {
        requests.push_back(request);
        HttpReply cut = reply;
        cut.body.resize(std::min(cut.body.size(), request.maxReplyBytes));
        return cut;
    }
};

} // namespace velsker::test

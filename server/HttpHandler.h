#pragma once
// What the HTTP server asks of the service: which answers may wait on slow
// work, the answers themselves, the answers to requests the server refused
// before they were read whole, and a word after each answer (the access
// log).

#include "HttpRequest.h"
#include "HttpResponse.h"

namespace velsker::service {

class HttpHandler {
public:
    virtual ~HttpHandler() = default;

    // Whether answering may wait on the storage or a password hash: such
    // answers are made on the worker threads, never on the threads that
    // read and write the connections.
    virtual bool blocks(const HttpRequest& request) const = 0;
    virtual HttpResponse answer(const HttpRequest& request) = 0;
    // The answer with the status the server chose for a request it did not
    // pass on: 400 (unreadable), 413 (body too large), 414 (target too
    // long), 431 (header too large), 503 (every worker busy). The request holds what was read of
    // it (the method and target when the header was read).
    virtual HttpResponse refusal(const HttpRequest& request, int status) = 0;
    // Called with each answer as it is sent.
    virtual void answered(const HttpRequest& request, const HttpResponse& response) = 0;
};

} // namespace velsker::service

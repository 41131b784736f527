#pragma once
// What the HTTP server asks of the service: which answers may wait on slow
// work, the answers themselves, the answers to requests the server refused
// before they were read whole, and a word after each answer (the access
// log).

#include "HttpRequest.h"
#include "HttpResponse.h"

#include <functional>

namespace velsker::service {

class HttpHandler {
public:
    // Takes the answer of one request, once, from any thread.
    using Reply = std::function<void(HttpResponse)>;
    // Hands a job to a worker thread: the rest of an answer after a wait
    // that held no worker (a password hash). It is always taken.
    using Resume = std::function<void(std::function<void()>)>;

    virtual ~HttpHandler() = default;

    // Whether answering may wait on the storage or a password hash: such
    // answers are begun on the worker threads (answerLater), never on the
    // threads that read and write the connections.
    virtual bool blocks(const HttpRequest& request) const = 0;
    // The answer to a request that does not block, made at once.
    virtual HttpResponse answer(const HttpRequest& request) = 0;
    // The answer to a request that blocks, begun on a worker thread. The
    // answer goes to reply, perhaps after this has returned: an answer that
    // waits for a password hash frees the worker meanwhile and goes on
    // through resume. The request stays as it is until reply is called.
    virtual void answerLater(const HttpRequest& request, Reply reply, Resume resume) = 0;
    // The answer with the status the server chose for a request it did not
    // pass on: 400 (unreadable), 413 (body too large), 414 (target too
    // long), 431 (header too large), 503 (every worker busy). The request holds what was read of
    // it (the method and target when the header was read).
    virtual HttpResponse refusal(const HttpRequest& request, int status) = 0;
    // Called with each answer as it is sent.
    virtual void answered(const HttpRequest& request, const HttpResponse& response) = 0;
};

} // namespace velsker::service

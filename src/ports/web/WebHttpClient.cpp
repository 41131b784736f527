/*
 * Sends an HTTP request through the browser's fetch and waits for the outcome as if the call were
 * synchronous. The script part writes its outcome into a FetchResult on the caller's stack, with
 * body and error text in malloc'd memory; replyOf then copies both into the reply and frees them.
 */
#include "ports/web/WebHttpClient.h"

#include "online/ServiceHosts.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

namespace velsker {

namespace {

// What the page's fetch wrote back; the body and the error text are the
// program's to free.
struct FetchResult {
    // The script addresses these fields as 32-bit words 0 to 5, so their order and size must match
    // the indices passed to word(): bodyLength is word 3, body word 4.
    std::int32_t completed = 0;
    std::int32_t status = 0;
    std::int32_t errorCode = 0;
    std::int32_t bodyLength = 0;
    char* body = nullptr;
    char* errorText = nullptr;
};

// The error numbers are libcurl's, as the desktop's client reports them:
// 28 the time-out, 7 no connection.
// clang-format off
EM_ASYNC_JS(void, velsker_fetch, (const char* method, const char* url, const char* contentType,
    const std::uint8_t* body, int bodyLength, int timeoutMs, int maxBytes, FetchResult* out), {
    const init = { method: UTF8ToString(method), headers: {}, cache: "no-store", credentials: "same-origin",
        redirect: "manual" };
    const type = UTF8ToString(contentType);
    if (type) init.headers["Content-Type"] = type;
    if (init.method !== "GET" && init.method !== "HEAD") init.body = HEAPU8.slice(body, body + bodyLength);
    const controller = new AbortController();
    init.signal = controller.signal;
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    const word = (index, value) => { HEAP32[(out >> 2) + index] = value; };
    try {
        const response = await fetch(UTF8ToString(url), init);
        // The timer is still running here, so the time limit covers reading the body too. A longer
        // body is cut without an error: 10 bytes with a limit of 4 give a length of 4.
        const bytes = new Uint8Array(await response.arrayBuffer()).subarray(0, maxBytes);
        // The extra byte keeps the allocation above zero for an empty body. HEAPU8 is read again
        // afterwards because malloc may grow the memory and replace the view.
        const copy = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, copy);
        word(0, 1);
        word(1, response.status);
        word(3, bytes.length);
        word(4, copy);
    } catch (e) {
        // Only the timer aborts, so an aborted signal means the time ran out. An HTTP status such
        // as 404 does not come this way; it counts as completed.
        const timedOut = controller.signal.aborted;
        word(0, 0);
        word(2, timedOut ? 28 : 7);
        word(5, allocateUTF8(timedOut ? "Timeout was reached" : "Could not connect: " + (e && e.message || e)));
    } finally {
        clearTimeout(timer);
    }
});
// clang-format on

} // namespace

namespace {

// Takes over both allocations, so it may run only once per result. The body is copied by length
// and may contain zero bytes; the error text ends at its terminator.
HttpReply replyOf(FetchResult& result)
{
    HttpReply reply;
    reply.completed = result.completed != 0;
    reply.status = result.status;
    reply.errorCode = result.errorCode;
    if (result.body) {
        reply.body.assign(result.body, static_cast<std::size_t>(result.bodyLength));
        std::free(result.body);
    }
    if (result.errorText) {
        reply.errorText = result.errorText;
        std::free(result.errorText);
    }
    return reply;
}

} // namespace

HttpReply WebHttpClient::send(const HttpClientRequest& request)
{
    const std::string url = ServiceHost{request.scheme, request.host, request.port}.origin() + request.target;
    FetchResult result;
    // The call returns only when the fetch has settled, so the strings and result stay alive
    // throughout. A timeout of 0 becomes 1 millisecond.
    velsker_fetch(request.method.c_str(), url.c_str(), request.contentType.c_str(),
        reinterpret_cast<const std::uint8_t*>(request.body.data()), static_cast<int>(request.body.size()),
        static_cast<int>(std::max<std::uint32_t>(request.totalTimeoutMilliseconds, 1)),
        static_cast<int>(request.maxReplyBytes), &result);
    return replyOf(result);
}

} // namespace velsker

/*
 * Opens libcurl once for the whole program and fills the function table only if every lookup
 * succeeded, so callers ask loaded() before they use a pointer.
 */
#include "ports/curl/CurlLibrary.h"

#include "ports/posix/SharedLibrary.h"

#include <mutex>

namespace velsker {

const CurlLibrary& CurlLibrary::instance()
{
    static CurlLibrary library;
    static std::once_flag once;
    std::call_once(once, [] { library.load(); });
    return library;
}

void CurlLibrary::load()
{
    CurlFunctions found;
    error_ = SharedLibrary::openForGood("libcurl.so.4", [&found](SharedLibrary& library) {
// For easy_init this looks up "curl_easy_init" and puts it in found.easy_init.
#define VELSKER_CURL_RESOLVE(function) library.resolve("curl_" #function, found.function);
        VELSKER_CURL_FUNCTIONS(VELSKER_CURL_RESOLVE)
#undef VELSKER_CURL_RESOLVE
    });
    // The table is filled only when the library is whole.
    if (error_.empty()) {
        functions_ = found;
        loaded_ = true;
    }
}

} // namespace velsker

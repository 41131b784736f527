/*
 * Binds libcurl at run time through dlopen and dlsym. The first call of instance() runs load(),
 * and later calls return the same object with whatever that one attempt left in it: either the
 * complete function table with loaded_ set, or a reason in error_.
 */
#include "platform/curl/CurlLibrary.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace velsker {

namespace {

constexpr const char* LibraryName = "libcurl.so.4";

// Sets the slot to the library's function of that name; false when there
// is none.
template <typename Function> bool resolve(void* handle, const char* name, Function& slot)
{
    static_assert(sizeof(Function) == sizeof(void*), "a function pointer fits in a data pointer");
    void* symbol = ::dlsym(handle, name);
    if (!symbol) {
        return false;
    }
    // A static_cast cannot turn a data pointer into a function pointer, so the bytes are copied;
    // the assertion above keeps the two sizes equal.
    std::memcpy(&slot, &symbol, sizeof slot);
    return true;
}

} // namespace

const CurlLibrary& CurlLibrary::instance()
{
    static CurlLibrary library;
    static std::once_flag once;
    std::call_once(once, [] { library.load(); });
    return library;
}

void CurlLibrary::load()
{
    void* handle = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        error_ = std::string(LibraryName) + " could not be loaded: " + (reason ? reason : "not found");
        return;
    }
    // Filled locally, so functions_ is assigned only when no name is missing. The lookups go on
    // past a gap, so that error_ lists all the absent functions.
    CurlFunctions found;
    std::string missing;
#define VELSKER_CURL_RESOLVE(name)                                                                                     \
    if (!resolve(handle, "curl_" #name, found.name)) {                                                                 \
        missing += missing.empty() ? "curl_" : ", curl_";                                                              \
        missing += #name;                                                                                              \
    }
    VELSKER_CURL_FUNCTIONS(VELSKER_CURL_RESOLVE)
#undef VELSKER_CURL_RESOLVE
    if (!missing.empty()) {
        error_ = std::string(LibraryName) + " lacks " + missing;
        ::dlclose(handle);
        return;
    }
    // The handle is kept: the functions are used to the end of the program.
    functions_ = found;
    loaded_ = true;
}

} // namespace velsker

#pragma once
// libcurl, loaded at run time: the first use opens "libcurl.so.4" (and with
// it the libraries it needs) and looks up every function the program calls,
// so that the program starts without them. When the library or any of its
// functions is missing, loaded() is false and the table is empty.

#include <curl/curl.h>

#include <string>

namespace velsker {

// Every libcurl function the program calls, by its name without "curl_".
#define VELSKER_CURL_FUNCTIONS(X)                                                                                      \
    X(global_init)                                                                                                     \
    X(global_cleanup)                                                                                                  \
    X(easy_init)                                                                                                       \
    X(easy_setopt)                                                                                                     \
    X(easy_perform)                                                                                                    \
    X(easy_getinfo)                                                                                                    \
    X(easy_cleanup)                                                                                                    \
    X(easy_strerror)                                                                                                   \
    X(slist_append)                                                                                                    \
    X(slist_free_all)                                                                                                  \
    X(easy_escape)                                                                                                     \
    X(free)                                                                                                            \
    X(url)                                                                                                             \
    X(url_set)                                                                                                         \
    X(url_get)                                                                                                         \
    X(url_cleanup)

// The functions, with the types of <curl/curl.h>; the variadic ones take
// the same arguments as when called by name.
struct CurlFunctions {
#define VELSKER_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    VELSKER_CURL_FUNCTIONS(VELSKER_CURL_MEMBER)
#undef VELSKER_CURL_MEMBER
};

class CurlLibrary {
public:
    // The library of the program, loaded on the first call from any thread;
    // it stays loaded to the end.
    static const CurlLibrary& instance();

    // True when the library and every function of the table were found.
    bool loaded() const { return loaded_; }
    // Why it did not load; empty when it did.
    const std::string& error() const { return error_; }
    // All set when loaded(), all null otherwise.
    const CurlFunctions& functions() const { return functions_; }

    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

private:
    CurlLibrary() = default;
    void load();

    bool loaded_ = false;
    std::string error_;
    CurlFunctions functions_;
};

} // namespace velsker

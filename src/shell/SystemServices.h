#pragma once
// What the entry point chooses once for the whole process and hands to
// either front end: how web addresses are encoded, what the operating
// system tells about itself, the HTTP client, and the requests to quit
// that come from outside.

namespace velsker {

class HttpClient;
class QuitRequests;
class SystemInfo;
class UrlCodec;

struct SystemServices {
    const UrlCodec& urls;
    SystemInfo& system;
    HttpClient& http;
    QuitRequests& quit;
};

} // namespace velsker

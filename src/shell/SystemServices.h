#pragma once
// What the entry point chooses once for the whole process and hands to
// either front end: how web addresses are encoded, what the operating
// system tells about itself, and the HTTP client.

namespace velsker {

class HttpClient;
class SystemInfo;
class UrlCodec;

struct SystemServices {
    const UrlCodec& urls;
    SystemInfo& system;
    HttpClient& http;
};

} // namespace velsker

#pragma once
// What the entry point chooses once for the whole process and hands to
// either front end: how web addresses are encoded and what the operating
// system tells about itself.

namespace velsker {

class SystemInfo;
class UrlCodec;

struct SystemServices {
    const UrlCodec& urls;
    SystemInfo& system;
};

} // namespace velsker

/*
 * Sorts an SDL error text into a wave device error by looking for known words in a lower-cased
 * copy. The tests run in order and the first match wins, so a text with both "busy" and "memory"
 * gives Allocated.
 */
#include "ports/sdl/AudioFailure.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace velsker {

namespace {

bool mentions(const std::string& text, std::initializer_list<std::string_view> words)
{
    return std::any_of(
        words.begin(), words.end(), [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

} // namespace

WaveDeviceError classifyAudioFailure(std::string_view sdlError)
{
    std::string lower(sdlError);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(
        lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (mentions(lower, {"busy", "in use"}))
        return WaveDeviceError::Allocated;
    if (mentions(lower, {"memory"}))
        return WaveDeviceError::NoMemory;
    if (mentions(lower, {"format"}))
        return WaveDeviceError::BadFormat;
    if (mentions(lower, {"no such", "not found"}))
        return WaveDeviceError::BadDeviceId;
    return WaveDeviceError::Other;
}

} // namespace velsker

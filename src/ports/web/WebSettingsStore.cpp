/*
 * Keeps typed setting values as strings in the browser's localStorage. A write turns the bytes
 * into "type:hex" text and a read parses them back, so zero terminators and binary data survive in
 * a store that holds only strings. Both check the key path first; a write also needs the marker
 * entry that openKey() leaves, so openKey() comes before the first write. A read needs no marker
 * and falls back to the defaults held in memory.
 */
#include "ports/web/WebSettingsStore.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace velsker {

namespace {

// clang-format off
EM_JS(char*, velsker_storage_get, (const char* key), {
    try {
        const value = localStorage.getItem(UTF8ToString(key));
        // Only a missing entry gives 0; an entry with no text still comes back as an allocated
        // copy, which the caller must free.
        return value === null ? 0 : allocateUTF8(value);
    } catch (e) {
        return 0;
    }
});

EM_JS(int, velsker_storage_set, (const char* key, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        // setItem throws when the quota is used up or storage is blocked; the caller sees that as
        // a failed write.
        return 0;
    }
});
// clang-format on

constexpr const char* ValuePrefix = "velsker:";
constexpr const char* KeyPrefix = "velsker-key:";

const char* typeName(SettingType type)
{
    switch (type) {
    case SettingType::Number: return "number";
    case SettingType::Text: return "text";
    case SettingType::Binary: return "binary";
    }
    return "binary";
}

std::optional<std::string> stored(const std::string& key)
{
    char* value = velsker_storage_get(key.c_str());
    if (!value) {
        return std::nullopt;
    }
    std::string text(value);
    std::free(value);
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    // Upper-case digits are refused too, since write() produces only lower-case ones.
    return -1;
}

// "type:hex" back to a value; nothing when it does not read so.
std::optional<SettingValue> parse(const std::string& text)
{
    const std::size_t colon = text.find(':');
    // An even number of digits is what keeps text[i + 1] in range below. "number:01000000" has its
    // colon at 6, so 15 - 6 - 1 = 8 digits make four bytes.
    if (colon == std::string::npos || (text.size() - colon - 1) % 2 != 0) {
        return std::nullopt;
    }
    SettingValue value;
    const std::string type = text.substr(0, colon);
    if (type == "number") {
        value.type = SettingType::Number;
    } else if (type == "text") {
        value.type = SettingType::Text;
    } else if (type != "binary") {
        return std::nullopt;
    }
    for (std::size_t i = colon + 1; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        value.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    // The same shapes the desktop's store keeps to.
    if ((value.type == SettingType::Number && value.bytes.size() != 4) ||
        (value.type == SettingType::Text && (value.bytes.empty() || value.bytes.back() != 0))) {
        // Text holds at least its terminating zero, while binary may have any length, none
        // included.
        return std::nullopt;
    }
    return value;
}

std::string valueKey(std::string_view keyPath, std::string_view name)
{
    // The defaults use this same string as their map key, so read() can look up one key in both
    // places.
    return std::string(ValuePrefix) + std::string(keyPath) + '\\' + std::string(name);
}

} // namespace

bool WebSettingsStore::validKeyPath(std::string_view keyPath)
{
    std::size_t parts = 0;
    std::size_t start = 0;
    bool leading = true;
    // Running up to and including size() gives an empty last part for an empty path or a trailing
    // backslash, and so refuses both.
    while (start <= keyPath.size()) {
        const std::size_t end = std::min(keyPath.find('\\', start), keyPath.size());
        const std::string_view part = keyPath.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        for (const char c : part) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                c == '-' || c == '.';
            if (!plain) {
                return false;
            }
        }
        // A leading "SOFTWARE" is allowed but not counted: "SOFTWARE\A" has one part and is
        // refused, "SOFTWARE\A\B" and "A\B" have two and pass.
        if (!(leading && part == "SOFTWARE")) {
            ++parts;
        }
        leading = false;
        start = end + 1;
    }
    return parts >= 2;
}

bool WebSettingsStore::openKey(std::string_view keyPath)
{
    if (!validKeyPath(keyPath)) {
        return false;
    }
    const std::string key = KeyPrefix + std::string(keyPath);
    return stored(key) || velsker_storage_set(key.c_str(), "") != 0;
}

std::optional<SettingValue> WebSettingsStore::read(std::string_view keyPath, std::string_view name)
{
    if (!validKeyPath(keyPath)) {
        return std::nullopt;
    }
    const std::string key = valueKey(keyPath, name);
    if (const std::optional<std::string> text = stored(key)) {
        // A stored entry that does not parse gives nothing; the default stands in only for an
        // absent one.
        return parse(*text);
    }
    const auto fallback = defaults_.find(key);
    if (fallback != defaults_.end()) {
        return fallback->second;
    }
    return std::nullopt;
}

bool WebSettingsStore::write(std::string_view keyPath, std::string_view name, const SettingValue& value)
{
    if (!validKeyPath(keyPath) || !stored(KeyPrefix + std::string(keyPath))) {
        return false;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text = std::string(typeName(value.type)) + ':';
    for (const std::uint8_t byte : value.bytes) {
        // High digit first, as parse() reads it: 0x2c becomes "2c", and 2 * 16 + 12 gives 44
        // again.
        text += Hex[byte >> 4];
        text += Hex[byte & 15];
    }
    return velsker_storage_set(valueKey(keyPath, name).c_str(), text.c_str()) != 0;
}

void WebSettingsStore::setDefault(std::string_view keyPath, std::string_view name, SettingValue value)
{
    defaults_[valueKey(keyPath, name)] = std::move(value);
}

} // namespace velsker

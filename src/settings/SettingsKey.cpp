/*
 * Keeps numbers and texts as raw bytes under one key of a settings store. open() comes first: it
 * sets the path that reads and writes pass on and the flag they check. Numbers are written as four
 * bytes, lowest first, and texts with a closing zero, while the readers go by the bytes and ignore
 * the stored type.
 */
#include "settings/SettingsKey.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace velsker {

SettingsKey::SettingsKey(SettingsStore& store)
    : store_(store)
{
}

bool SettingsKey::open(std::string_view path)
{
    // Opening again redirects later calls to the new path; if that fails, the key counts as closed
    // even if it was open before.
    path_ = path;
    open_ = store_.openKey(path_);
    return open_;
}

std::uint32_t SettingsKey::getNumber(std::string_view name)
{
    if (!open_) {
        return 0;
    }
    const auto value = store_.read(path_, name);
    if (!value || value->bytes.size() > 4) {
        return 0;
    }
    std::uint32_t number = 0;
    // Bytes 2C 01 give 0x2C + 0x01 * 256 = 300; an empty value gives 0.
    for (std::size_t i = 0; i < value->bytes.size(); ++i) {
        number |= std::uint32_t{value->bytes[i]} << (8 * i);
    }
    return number;
}

std::optional<std::string> SettingsKey::getText(std::string_view name)
{
    if (!open_) {
        return std::nullopt;
    }
    const auto value = store_.read(path_, name);
    if (!value || value->bytes.size() > TextBufferSize) {
        return std::nullopt;
    }
    const auto& bytes = value->bytes;
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    // Without a terminating zero the text must leave room for one.
    if (end == bytes.end() && bytes.size() == TextBufferSize) {
        return std::nullopt;
    }
    return std::string(bytes.begin(), end);
}

bool SettingsKey::setNumber(std::string_view name, std::uint32_t value)
{
    if (!open_) {
        return false;
    }
    SettingValue stored{SettingType::Number, {}};
    // Always four bytes, so 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) {
        stored.bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return store_.write(path_, name, stored);
}

bool SettingsKey::setText(std::string_view name, std::string_view text)
{
    if (!open_) {
        return false;
    }
    SettingValue stored{SettingType::Text, std::vector<std::uint8_t>(text.begin(), text.end())};
    // With this zero, a text of up to 1023 bytes fits the buffer getText() allows.
    stored.bytes.push_back(0);
    return store_.write(path_, name, stored);
}

} // namespace velsker

/*
 * Reads and writes numbers and texts under one key of a settings store. A successful open must
 * come first: until then reads give 0 or nothing, and writes return false without reaching the
 * store.
 */
#include "settings/SettingsKey.h"

#include "platform/ByteOrder.h"
#include "platform/SettingsStore.h"

#include <algorithm>

namespace velsker {

SettingsKey::SettingsKey(SettingsStore& store)
    : store_(store)
{
}

bool SettingsKey::open(std::string_view path)
{
    path_ = path;
    // The path is replaced even when opening fails, so a failed open leaves no key usable, not the
    // previous one.
    open_ = store_.openKey(path_);
    return open_;
}

// A missing value and one over four bytes also give 0, so a caller cannot tell them from a stored
// 0. The bytes 2C 01 read as 300.
std::uint32_t SettingsKey::getNumber(std::string_view name)
{
    if (!open_) {
        return 0;
    }
    const auto value = store_.read(path_, name);
    if (!value || value->bytes.size() > 4) {
        return 0;
    }
    // A shorter value is read as if its missing high bytes were 0.
    return byteorder::loadU32LE(value->bytes, 0);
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
    // Text stops at the first zero, and whatever follows it is dropped.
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
    byteorder::appendU32LE(stored.bytes, value);
    return store_.write(path_, name, stored);
}

bool SettingsKey::setText(std::string_view name, std::string_view text)
{
    if (!open_) {
        return false;
    }
    SettingValue stored{SettingType::Text, std::vector<std::uint8_t>(text.begin(), text.end())};
    // The zero counts towards TextBufferSize on reading, so getText returns at most TextBufferSize
    // - 1 bytes.
    stored.bytes.push_back(0);
    return store_.write(path_, name, stored);
}

} // namespace velsker

#pragma once
// A per-machine store of named values under key paths, as the program keeps
// its settings between runs. A value has a type and its stored bytes:
// numbers are 4 bytes, least significant first; texts carry their
// terminating zero; binary values are any bytes.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velsker {

enum class SettingType : std::uint8_t { Number, Text, Binary };

struct SettingValue {
    SettingType type = SettingType::Binary;
    std::vector<std::uint8_t> bytes;
    bool operator==(const SettingValue&) const = default;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // Creates the key if it does not exist; false when it cannot be opened.
    virtual bool openKey(std::string_view keyPath) = 0;
    // The value, or nothing when the key or the value does not exist.
    virtual std::optional<SettingValue> read(std::string_view keyPath, std::string_view name) = 0;
    // Stores the value under the key, which must have been opened.
    virtual bool write(std::string_view keyPath, std::string_view name, const SettingValue& value) = 0;
};

} // namespace velsker

#pragma once
// The settings in the browser's localStorage, one entry per value under
// "velsker:KEY\NAME", holding its type and bytes ("number:", "text:" or
// "binary:" and the bytes in hex), and one "velsker-key:KEY" entry per
// opened key. Key paths follow the desktop's rules: backslash-separated,
// no empty part.

#include "platform/SettingsStore.h"

#include <map>
#include <string>

namespace velsker {

class WebSettingsStore : public SettingsStore {
public:
    bool openKey(std::string_view keyPath) override;
    std::optional<SettingValue> read(std::string_view keyPath, std::string_view name) override;
    bool write(std::string_view keyPath, std::string_view name, const SettingValue& value) override;

    // What read() gives for a value that is not stored: in the browser the
    // services' hosts default to the page's own origin.
    void setDefault(std::string_view keyPath, std::string_view name, SettingValue value);

    // Whether the key path is one the store takes.
    static bool validKeyPath(std::string_view keyPath);

private:
    std::map<std::string, SettingValue> defaults_;
};

} // namespace velsker

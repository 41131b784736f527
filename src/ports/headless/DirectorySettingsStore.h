#pragma once
// Settings kept as small text files in one directory, one file per key.
// The file's name is the key path with every character other than a
// letter, a digit, '_' and '-' written as %XX, so no key path can name a
// file outside the directory. Each line of a file is one value:
//
//     NAME TYPE VALUE
//
// TYPE is number (VALUE in unsigned decimal), text or binary (VALUE as hex
// digits, two per byte). In NAME and in a text VALUE every byte that is not
// printable ASCII, and '%' and '#', is written as %XX. Lines starting with
// '#' are comments. Lines that make no sense are skipped when reading and
// dropped at the next write. Every write replaces the file in one step.

#include "platform/SettingsStore.h"

#include <filesystem>
#include <string>

namespace velsker {

class DirectorySettingsStore : public SettingsStore {
public:
    // The directory must exist; nothing is created outside it.
    explicit DirectorySettingsStore(std::filesystem::path directory);

    bool openKey(std::string_view keyPath) override;
    std::optional<SettingValue> read(std::string_view keyPath, std::string_view name) override;
    bool write(std::string_view keyPath, std::string_view name, const SettingValue& value) override;

    // The file that holds a key, or an empty path for a key path that is
    // empty or too long to be a file name.
    std::filesystem::path fileFor(std::string_view keyPath) const;

    const std::filesystem::path& directory() const { return directory_; }

private:
    std::filesystem::path directory_;
};

} // namespace velsker

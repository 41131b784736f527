#pragma once
// The key that holds the program's settings between runs (their names and
// meanings are in SettingsTable.h). Reads that fail give 0 or no text;
// writes that fail are not reported further. Nothing is cached: every read
// goes to the store.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velsker {

class SettingsStore;

class SettingsKey {
public:
    // A text value is read into at most this many bytes, its terminating
    // zero included; a longer one reads as no text.
    static constexpr std::size_t TextBufferSize = 1024;

    explicit SettingsKey(SettingsStore& store);
    virtual ~SettingsKey() = default;
    SettingsKey(const SettingsKey&) = delete;
    SettingsKey& operator=(const SettingsKey&) = delete;

    // Creates or opens the key; until it succeeds every read gives its
    // default and every write fails.
    bool open(std::string_view path);
    bool isOpen() const { return open_; }

    // The stored value's first four bytes as a number, whatever its type;
    // 0 when the key is not open, the value is absent or longer than four
    // bytes. Shorter values fill the low bytes.
    std::uint32_t getNumber(std::string_view name);
    // The stored bytes up to the first zero, whatever the type; none when
    // the key is not open, the value is absent or too long for the buffer.
    std::optional<std::string> getText(std::string_view name);
    bool setNumber(std::string_view name, std::uint32_t value);
    bool setText(std::string_view name, std::string_view text);

private:
    SettingsStore& store_;
    std::string path_;
    bool open_ = false;
};

} // namespace velsker

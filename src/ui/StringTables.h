#pragma once
// The two built-in string tables and the language numbers that choose
// them. Both are RCDATA resources built from the UTF-8 sources under
// resources/strings/ (de.txt and en.txt) and stored as Windows-1252 bytes:
//
//   1001  German   (language 0, the default)
//   1002  English  (language 1)
//
// The "language" setting holds the language number.

#include <cstdint>
#include <optional>

namespace velsker {

struct Language {
    static constexpr std::int32_t German = 0;
    static constexpr std::int32_t English = 1;
};

struct StringTableId {
    static constexpr std::uint16_t German = 1001;
    static constexpr std::uint16_t English = 1002;
};

// The resource of a language's table; none for any other number.
constexpr std::optional<std::uint16_t> stringTableFor(std::int32_t language)
{
    if (language == Language::German)
        return StringTableId::German;
    if (language == Language::English)
        return StringTableId::English;
    return std::nullopt;
}

} // namespace velsker

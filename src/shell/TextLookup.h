#pragma once
// Where the shell gets the texts it shows outside the picture: every text
// is a key in square brackets ("[txt_info_gamerules_head]") looked up when
// it is shown, in the language table loaded last.

#include <cstdint>
#include <string>
#include <string_view>

namespace velsker {

class TextLookup {
public:
    static constexpr std::int32_t German = 0;
    static constexpr std::int32_t English = 1;

    virtual ~TextLookup() = default;
    virtual std::string lookup(std::string_view key) = 0;
    // Loads the table of a language; any other value loads nothing.
    virtual void loadTable(std::int32_t language) = 0;
};

} // namespace velsker

#pragma once
// The editable source of a string table and the product values its texts
// use, turned into the stored table.
//
// A table source is UTF-8 text. Lines starting with "#" and empty lines
// before the first key are comments. A line that is a key alone, "[" lower
// case letters, digits and underscores "]", starts a record; the lines up to
// the next key are its text. Empty lines at the start and the end of a text
// are not part of it. Lines that follow each other are joined by one line
// feed (LF, the line breaks of button captions); an empty line between two
// lines joins them by CR LF instead (a paragraph), two empty lines by two
// CR LF, and so on. A key followed directly by the next key has an empty
// text. "{NAME}" in a text is replaced by the product value of that name.
//
// The product configuration has one "NAME VALUE" a line (the value is the
// rest of the line), "#" comments.
//
// The stored table is "|key|KEY|str|TEXT" for every record in source order
// and a terminating NUL, in Windows-1252. The game's reader takes a key to
// the first "|str|" after its marker and a text to the first "|key|" after
// its own, or to the NUL. A key holds no "|", so only a text can end early:
// one that holds "|key|", or ends in "|key", which the next record's marker
// completes. Such texts are refused, as are control characters (a NUL would
// end the table) and a key given twice (the game finds only the first);
// "|str|" and other pieces of the markers in a text are read back as they
// are.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velsker::tools {

using ProductValues = std::map<std::string, std::string, std::less<>>;

std::optional<ProductValues> readProductValues(const std::string& path, std::string& error);
std::optional<ProductValues> parseProductValues(std::string_view text, const std::string& name, std::string& error);

// UTF-8 to Windows-1252; error names the first character that has no
// Windows-1252 byte, or the first byte that is not UTF-8.
std::optional<std::string> toWindows1252(std::string_view utf8, std::string& error);

struct StringRecord {
    std::string key; // with its brackets, as the game looks it up
    std::string text; // Windows-1252
    bool operator==(const StringRecord&) const = default;
};

// The records of a source text, each as the game's reader must give it
// back; none when the source cannot be stored, with error naming the file
// (name), the line and what is wrong.
std::optional<std::vector<StringRecord>> readStringRecords(
    std::string_view source, const std::string& name, const ProductValues& product, std::string& error);

// The stored table of records that readStringRecords gave.
std::vector<std::uint8_t> writeStringTable(const std::vector<StringRecord>& records);

// The stored table from a source text; name is used in error messages.
std::optional<std::vector<std::uint8_t>> buildStringTable(
    std::string_view source, const std::string& name, const ProductValues& product, std::string& error);

// Reads the table source and the product file and builds the table.
std::optional<std::vector<std::uint8_t>> buildStringTableFiles(
    const std::string& sourcePath, const std::string& productPath, std::string& error);

} // namespace velsker::tools

/*
 * Builds a stored string table from its editable source in stages: split into lines, gather
 * records, fill and convert each line, check it, then serialise. Every check sits in the reading
 * stage; writeStringTable trusts the records it gets, so they should come from readStringRecords.
 * Failure travels as an empty optional together with a message in the caller's error string, which
 * is left alone on success. Helpers that see a single line report only the problem, and the caller
 * that knows the line puts the file name and line number in front.
 */
#include "StringTableSource.h"

#include "text/Windows1252.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace velsker::tools {

namespace {

// The limits of the table reader; a record over them would make the whole
// table unreadable.
constexpr std::size_t MaxKeyLength = 1023;
// Both limits are inclusive. The key length counts the brackets, and the text length counts
// Windows-1252 bytes with the joining line breaks.
constexpr std::size_t MaxTextLength = 8079;
// The markers that begin a record and its text.
constexpr std::string_view KeyMarker = "|key|";
constexpr std::string_view TextMarker = "|str|";

// Binary mode keeps line ends as stored, so splitLines sees the same bytes on each platform. An
// empty file gives an empty string, not a failure: inserting an empty buffer only sets a fail flag
// on the string stream, which is not consulted.
std::optional<std::string> readWholeFile(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes LF and CR LF ends alike. A final line end adds no empty line: "a\n" gives one line,
// "a\n\n" gives "a" and "". Only one CR is dropped per line; another one stays in the line.
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string line(text.substr(0, end));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// "[]" is too short to be a key, and "[Title]" is none because of its capital. Such a line counts
// as ordinary text, so after a key it joins that record's text.
bool isKeyLine(std::string_view line)
{
    if (line.size() < 3 || line.front() != '[' || line.back() != ']')
        return false;
    for (const char c : line.substr(1, line.size() - 2))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Pads to at least four digits by choosing the first shift: 0xE9 starts at 12 and gives "U+00E9",
// 0x1F600 starts at 16 and gives "U+1F600".
std::string hexCodePoint(std::uint32_t cp)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "U+";
    for (int shift = cp > 0xFFFFF ? 20 : cp > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4)
        text += Digits[(cp >> shift) & 0xF];
    return text;
}

// The byte for a character in Windows-1252; none for a character the code
// page has no byte for, nor for the C1 controls, which a string table may
// not hold (the code page's five undefined bytes read as those controls).
std::optional<char> windows1252Byte(std::uint32_t cp)
{
    if (cp >= 0x80 && cp < 0xA0) {
        return std::nullopt;
    }
    const char byte = Windows1252::byteFor(static_cast<char32_t>(cp));
    // A '?' is taken as the lookup's sign for no match, so it counts as a real byte only when the
    // character itself is a question mark.
    if (byte == '?' && cp != '?') {
        return std::nullopt;
    }
    return byte;
}

// Replaces every {NAME} by its product value.
std::optional<std::string> fillPlaceholders(std::string_view line, const ProductValues& product, std::string& error)
{
    // Values are appended without being scanned again, so a brace inside a product value stays
    // literal. In "Hi {X}!" open is 3 and close is 5: the name is "X", "Hi " and the value are
    // appended, and the scan goes on at 6 with "!". A "}" with no "{" before it is copied as it
    // is.
    std::string out;
    for (std::size_t at = 0; at < line.size();) {
        const auto open = line.find('{', at);
        if (open == std::string_view::npos) {
            out += line.substr(at);
            break;
        }
        const auto close = line.find('}', open);
        if (close == std::string_view::npos) {
            error = "unclosed placeholder";
            return std::nullopt;
        }
        const std::string_view name = line.substr(open + 1, close - open - 1);
        const auto value = product.find(name);
        if (value == product.end()) {
            error = "no product value named {" + std::string(name) + "}";
            return std::nullopt;
        }
        out += line.substr(at, open - at);
        out += value->second;
        at = close + 1;
    }
    return out;
}

} // namespace

std::optional<ProductValues> parseProductValues(std::string_view text, const std::string& name, std::string& error)
{
    ProductValues values;
    const std::vector<std::string> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The first non-blank character decides, so an indented "#" also starts a comment here. A
        // "#" further along the line belongs to the name or value.
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const auto where = name + ":" + std::to_string(i + 1) + ": ";
        const auto nameEnd = line.find_first_of(" \t", first);
        const auto valueStart =
            nameEnd == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", nameEnd);
        // Covers both a name alone and a name followed only by blanks. Past this point the value
        // has a non-blank character, so the trimming below finds one and never empties it.
        if (valueStart == std::string::npos) {
            error = where + "expected NAME VALUE";
            return std::nullopt;
        }
        std::string key = line.substr(first, nameEnd - first);
        std::string value = line.substr(valueStart);
        value.erase(value.find_last_not_of(" \t") + 1);
        if (!values.emplace(key, value).second) {
            error = where + key + " given twice";
            return std::nullopt;
        }
    }
    return values;
}

std::optional<ProductValues> readProductValues(const std::string& path, std::string& error)
{
    const std::optional<std::string> text = readWholeFile(path, error);
    if (!text)
        return std::nullopt;
    return parseProductValues(*text, path, error);
}

std::optional<std::string> toWindows1252(std::string_view utf8, std::string& error)
{
    std::string out;
    // Strict decoding, one character a pass. For E2 82 AC the lead leaves 2, the next byte makes
    // 0x82 and the last 0x20AC. A length of 0 marks a byte that cannot lead: 80 to BF are
    // continuation bytes, C0 and C1 could only start overlong forms, and F5 upwards would pass
    // U+10FFFF.
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        std::size_t length = 1;
        std::uint32_t cp = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 0;
            cp = lead & 0x0Fu;
        } else if (lead >= 0xC2) {
            length = 2;
            cp = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            length = 0;
        }
        // The length test must come before the loop below, which reads at + k without checking the
        // end. The reported offset counts from 0 in the string passed in; for a table line that is
        // the line after its placeholders are filled.
        if (length == 0 || at + length > utf8.size()) {
            error = "byte " + std::to_string(at) + " is not UTF-8";
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[at + k]);
            if ((next & 0xC0u) != 0x80u) {
                error = "byte " + std::to_string(at) + " is not UTF-8";
                return std::nullopt;
            }
            cp = cp << 6 | (next & 0x3Fu);
        }
        // Two-byte forms need no test, as their leads start at C2. E0 80 AF decodes to 0x2F and is
        // refused as overlong; F4 90 80 80 decodes to 0x110000 and is refused as too large.
        const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            error = "byte " + std::to_string(at) + " is not UTF-8";
            return std::nullopt;
        }
        const std::optional<char> byte = windows1252Byte(cp);
        if (!byte) {
            error = "the character " + hexCodePoint(cp) + " (\"" + std::string(utf8.substr(at, length)) +
                "\") has no Windows-1252 byte";
            return std::nullopt;
        }
        out += *byte;
        at += length;
    }
    return out;
}

std::optional<std::vector<StringRecord>> readStringRecords(
    std::string_view source, const std::string& name, const ProductValues& product, std::string& error)
{
    const std::vector<std::string> lines = splitLines(source);
    const auto at = [&name](std::size_t index) { return name + ":" + std::to_string(index + 1) + ": "; };
    std::vector<StringRecord> records;
    // Maps each key to its line index, counted from 0. A failed emplace leaves the earlier entry
    // in place, which is how the message can name the first line.
    std::map<std::string, std::size_t, std::less<>> keyLines;
    std::size_t i = 0;
    // Only a "#" in the first column is a comment here, and a line of blanks is not empty, so it
    // is refused. After the first key, "#" lines are text.
    for (; i < lines.size() && !isKeyLine(lines[i]); ++i) {
        if (!lines[i].empty() && lines[i][0] != '#') {
            error = at(i) + "text before the first key";
            return std::nullopt;
        }
    }
    // Both scanning loops stop only at a key line or the end, so lines[i] is a key at the start of
    // each pass.
    while (i < lines.size()) {
        const std::size_t keyLine = i;
        const std::string& key = lines[i++];
        if (const auto [first, added] = keyLines.emplace(key, keyLine); !added) {
            error = at(keyLine) + key + " is given twice (first on line " + std::to_string(first->second + 1) +
                "); the game finds only the first";
            return std::nullopt;
        }
        std::string text;
        std::size_t emptyLines = 0;
        bool any = false;
        std::size_t lastLine = keyLine;
        for (; i < lines.size() && !isKeyLine(lines[i]); ++i) {
            const std::string& line = lines[i];
            // Empty lines are only counted, and written once a later text line follows. Those at
            // the end are therefore never written, and those at the start are dropped because any
            // is still false.
            if (line.empty()) {
                ++emptyLines;
                continue;
            }
            std::string problem;
            const std::optional<std::string> filled = fillPlaceholders(line, product, problem);
            // Conversion runs only if filling worked, so problem keeps the message of the step
            // that failed.
            const std::optional<std::string> bytes = filled ? toWindows1252(*filled, problem) : std::nullopt;
            if (!bytes) {
                error = at(i) + problem;
                return std::nullopt;
            }
            // Checked after the product values are filled in, as they are
            // part of what is stored.
            const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
            // Runs on the single line before joining, so the LF and CR LF added below are not
            // caught. A tab in the source is refused.
            if (std::any_of(bytes->begin(), bytes->end(), control)) {
                error = at(i) + "control character in the text";
                return std::nullopt;
            }
            if (bytes->find(KeyMarker) != std::string::npos) {
                error = at(i) + "the text holds \"|key|\", where the game would start a new record";
                return std::nullopt;
            }
            if (any) {
                if (emptyLines == 0)
                    text += '\n';
                // With "a", two empty lines and "b", emptyLines is 2 and the text becomes
                // "a\r\n\r\nb".
                for (std::size_t k = 0; k < emptyLines; ++k)
                    text += "\r\n";
            }
            text += *bytes;
            any = true;
            emptyLines = 0;
            lastLine = i;
        }
        // The lines are joined by line feeds, which no marker holds, so the
        // only marker a text can still make is with the next record's.
        if (text.ends_with(KeyMarker.substr(0, KeyMarker.size() - 1))) {
            error = at(lastLine) + "the text ends in \"|key\": followed by the next record's \"|key|\", the game " +
                "would start a new record there";
            return std::nullopt;
        }
        if (key.size() > MaxKeyLength || text.size() > MaxTextLength) {
            error =
                at(keyLine) + key + ": longer than the table reader takes (" + std::to_string(text.size()) + " bytes)";
            return std::nullopt;
        }
        records.push_back({key, std::move(text)});
    }
    // Reached for an empty source or one with nothing but comments.
    if (records.empty()) {
        error = name + ": no keys";
        return std::nullopt;
    }
    return records;
}

std::vector<std::uint8_t> writeStringTable(const std::vector<StringRecord>& records)
{
    std::string table;
    // A record {"[a]", "x"} becomes "|key|[a]|str|x". Nothing is escaped, so the result reads back
    // correctly only for texts that passed the marker checks.
    for (const StringRecord& record : records)
        table += std::string(KeyMarker) + record.key + std::string(TextMarker) + record.text;
    std::vector<std::uint8_t> bytes(table.begin(), table.end());
    bytes.push_back(0);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> buildStringTable(
    std::string_view source, const std::string& name, const ProductValues& product, std::string& error)
{
    const std::optional<std::vector<StringRecord>> records = readStringRecords(source, name, product, error);
    if (!records)
        return std::nullopt;
    return writeStringTable(*records);
}

std::optional<std::vector<std::uint8_t>> buildStringTableFiles(
    const std::string& sourcePath, const std::string& productPath, std::string& error)
{
    // The product file is read first, so if both files are unreadable the error names that one.
    const std::optional<ProductValues> product = readProductValues(productPath, error);
    if (!product)
        return std::nullopt;
    const std::optional<std::string> source = readWholeFile(sourcePath, error);
    if (!source)
        return std::nullopt;
    return buildStringTable(*source, sourcePath, *product, error);
}

} // namespace velsker::tools

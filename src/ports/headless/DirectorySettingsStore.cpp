/*
 * Keeps settings in text files, one per key, and works on whole files: a read parses every line
 * into entries and searches them, a write changes or adds one entry and puts the whole file back
 * by way of a temporary one. openKey has to come first for a new key, since write refuses a key
 * that has no file. Nothing is cached between calls, so each call sees what is on disk at that
 * time.
 */
#include "ports/headless/DirectorySettingsStore.h"

#include "platform/ByteOrder.h"
#include "ports/headless/PercentEscapes.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace velsker {

namespace {

constexpr std::size_t MaxFileNameLength = 200;
// readEntries refuses a larger file whole, so read finds nothing in it and write leaves it alone.
constexpr std::uintmax_t MaxFileSize = 1 << 20;
constexpr char Hex[] = "0123456789ABCDEF";

bool isPlainKeyChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Turns %XX back into bytes, so "a%20b" gives "a b". A '%' without two hex digits after it makes
// the whole word invalid, and parseEntry then drops the line.
std::optional<std::string> decodeWord(std::string_view word)
{
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        // Both digits must be there: "%4" stops here (0 + 2 >= 2), "%41" goes on (2 < 3).
        if (i + 2 >= word.size()) {
            return std::nullopt;
        }
        const int high = hexDigitValue(word[i + 1]);
        const int low = hexDigitValue(word[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

struct Entry {
    std::string name;
    SettingValue value;
};

// Splits the line at white space, so a space inside a name or a text has to stand there as %20.
std::optional<Entry> parseEntry(const std::string& line)
{
    std::istringstream in(line);
    std::string name;
    std::string type;
    // Stays empty when the line has only two words; that is a valid empty text or binary value,
    // but not a number.
    std::string value;
    if (!(in >> name >> type)) {
        return std::nullopt;
    }
    in >> value;
    std::string extra;
    if (in >> extra) {
        return std::nullopt;
    }
    Entry entry;
    const auto decodedName = decodeWord(name);
    if (!decodedName) {
        return std::nullopt;
    }
    entry.name = *decodedName;
    if (type == "number") {
        // Digits only and at most ten of them, so stoull cannot throw; ten digits can still exceed
        // 32 bits, as 4294967296 does, hence the check that follows.
        if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        const unsigned long long n = std::stoull(value);
        if (n > 0xFFFFFFFFull) {
            return std::nullopt;
        }
        entry.value.type = SettingType::Number;
        // Lowest byte first, as formatEntry loads it again: 258 becomes 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            entry.value.bytes.push_back(static_cast<std::uint8_t>(n >> shift));
        }
    } else if (type == "text") {
        const auto text = decodeWord(value);
        if (!text) {
            return std::nullopt;
        }
        entry.value.type = SettingType::Text;
        entry.value.bytes.assign(text->begin(), text->end());
        entry.value.bytes.push_back(0);
    } else if (type == "binary") {
        if (value.size() % 2 != 0) {
            return std::nullopt;
        }
        entry.value.type = SettingType::Binary;
        for (std::size_t i = 0; i < value.size(); i += 2) {
            const int high = hexDigitValue(value[i]);
            const int low = hexDigitValue(value[i + 1]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            entry.value.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
    } else {
        return std::nullopt;
    }
    return entry;
}

// Gives no line when the bytes do not fit the type: a number needs exactly four, a text a zero at
// the end. writeEntries then gives up before it touches the disk.
std::optional<std::string> formatEntry(const Entry& entry)
{
    std::string line = percentEscapeWord(entry.name) + ' ';
    const auto& bytes = entry.value.bytes;
    switch (entry.value.type) {
    case SettingType::Number: {
        if (bytes.size() != 4) {
            return std::nullopt;
        }
        const std::uint32_t n = byteorder::loadU32LE(bytes, 0);
        line += "number " + std::to_string(n);
        break;
    }
    case SettingType::Text:
        // A text is stored with its terminating zero, which the file leaves out.
        if (bytes.empty() || bytes.back() != 0) {
            return std::nullopt;
        }
        line += "text " +
            percentEscapeWord(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1));
        break;
    case SettingType::Binary:
        line += "binary ";
        for (const auto b : bytes) {
            line += Hex[b >> 4];
            line += Hex[b & 15];
        }
        break;
    }
    return line;
}

// An absent result (file missing, too large or not readable) differs from an empty list, which is
// what a freshly opened key gives; write goes on only with a list.
std::optional<std::vector<Entry>> readEntries(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > MaxFileSize) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so a file edited with CR LF line ends still has the CR here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (auto entry = parseEntry(line)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

bool writeEntries(const std::filesystem::path& file, const std::vector<Entry>& entries)
{
    std::string text = "# Velsker Vidurezar settings: NAME TYPE VALUE\n";
    for (const auto& entry : entries) {
        const auto line = formatEntry(entry);
        if (!line) {
            return false;
        }
        text += *line + '\n';
    }
    // The suffix keeps the temporary file in the same directory, as a rename cannot cross file
    // systems.
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        // The block closes the stream before the rename. The explicit flush brings a full disk to
        // light here; the destructor would not report it.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace

DirectorySettingsStore::DirectorySettingsStore(std::filesystem::path directory)
    : directory_(std::move(directory))
{
}

// "My Game" becomes "My%20Game.settings". As '%' is escaped too, two different key paths cannot
// give the same name.
std::filesystem::path DirectorySettingsStore::fileFor(std::string_view keyPath) const
{
    if (keyPath.empty()) {
        return {};
    }
    std::string name;
    for (const char ch : keyPath) {
        const auto c = static_cast<unsigned char>(ch);
        if (isPlainKeyChar(c)) {
            name += ch;
        } else {
            appendPercentEscape(name, c);
        }
    }
    name += ".settings";
    // The limit counts the escaped name with its extension: 64 backslashes take 192 characters,
    // and the 9 of ".settings" make 201, one too many.
    if (name.size() > MaxFileNameLength) {
        return {};
    }
    return directory_ / name;
}

bool DirectorySettingsStore::openKey(std::string_view keyPath)
{
    const auto file = fileFor(keyPath);
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_directory(directory_, ec)) {
        return false;
    }
    // An existing key is left as it is; only a new one gets a file without entries.
    if (std::filesystem::exists(file, ec)) {
        return std::filesystem::is_regular_file(file, ec);
    }
    return writeEntries(file, {});
}

std::optional<SettingValue> DirectorySettingsStore::read(std::string_view keyPath, std::string_view name)
{
    const auto file = fileFor(keyPath);
    if (file.empty()) {
        return std::nullopt;
    }
    const auto entries = readEntries(file);
    if (!entries) {
        return std::nullopt;
    }
    for (const auto& entry : *entries) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    return std::nullopt;
}

bool DirectorySettingsStore::write(std::string_view keyPath, std::string_view name, const SettingValue& value)
{
    const auto file = fileFor(keyPath);
    // A line with an empty name would start with its type, which would be read back as the name.
    if (file.empty() || name.empty()) {
        return false;
    }
    auto entries = readEntries(file);
    if (!entries) {
        return false; // the key was never opened
    }
    bool replaced = false;
    for (auto& entry : *entries) {
        // The loop goes on after a match: if an edited file holds a name twice, both entries get
        // the new value, while read answers with the first.
        if (entry.name == name) {
            entry.value = value;
            replaced = true;
        }
    }
    if (!replaced) {
        entries->push_back(Entry{std::string(name), value});
    }
    return writeEntries(file, *entries);
}

} // namespace velsker

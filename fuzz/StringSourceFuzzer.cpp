// Holds the resource tool's string table writer and the game's reader to
// each other. The input is a product file, a line "---", and a string table
// source (without that line, all of it is the source). What the writer
// takes, the game must read back record for record: the keys are the
// source's key lines in order and each looks up its own text. What it
// refuses, it refuses with a message that names the source.
#include "StringTableSource.h"
#include "ui/Localizer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool promise)
{
    if (!promise) {
        std::abort();
    }
}

// The key lines of a source, read apart from the tool: "[" lower-case
// letters, digits or "_" "]", after the line's CR is taken off.
std::vector<std::string> keyLines(std::string_view source)
{
    std::vector<std::string> keys;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const std::string_view inside = line.size() >= 3 ? line.substr(1, line.size() - 2) : std::string_view();
        if (!inside.empty() && line.front() == '[' && line.back() == ']' &&
            inside.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos) {
            keys.emplace_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        source.remove_prefix(end + 1);
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velsker;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view Separator = "\n---\n";
    const std::size_t split = input.find(Separator);
    const std::string_view productText = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
    const std::string_view source = split == std::string_view::npos ? input : input.substr(split + Separator.size());

    std::string error;
    const auto product = tools::parseProductValues(productText, "product.txt", error);
    if (!product) {
        return 0;
    }
    const auto records = tools::readStringRecords(source, "source.txt", *product, error);
    if (!records) {
        check(error.starts_with("source.txt"));
        return 0;
    }

    Localizer texts;
    check(texts.loadTable(tools::writeStringTable(*records)));
    check(texts.keys() == keyLines(source));
    check(texts.keys().size() == records->size());
    for (std::size_t i = 0; i < records->size(); ++i) {
        check(texts.keys()[i] == (*records)[i].key);
        check(texts.texts()[i] == (*records)[i].text);
        check(texts.lookup((*records)[i].key) == (*records)[i].text);
    }
    return 0;
}

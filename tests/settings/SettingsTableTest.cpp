/*
 * Compares the settings documented in a Markdown file with settings::All, in both directions. The
 * document is read whole, and its tables are picked out by their header rows. The layout table
 * comes first, because it gives the map from key path to group: the documentation lists settings
 * by group, while the code lists them by key path. Each documented row must then match an entry,
 * and each entry must have a row, so a change to only one side fails the test.
 */
#include "settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace velsker {
namespace {

using Row = std::vector<std::string>;

std::string trimmed(const std::string& text)
{
    // Only spaces are cut, not tabs. Text of nothing but spaces has no first character to find and
    // gives an empty string.
    const auto begin = text.find_first_not_of(' ');
    const auto end = text.find_last_not_of(' ');
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// A cell as it reads, without the backticks of code spans.
std::string plain(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    return text;
}

Row cellsOf(const std::string& line)
{
    Row cells;
    // The line must start with a bar, which is dropped here. "| a | b |" gives the two cells a and
    // b, as nothing follows the last bar; even a space after it would add an empty cell.
    std::stringstream in(line.substr(1));
    for (std::string cell; std::getline(in, cell, '|');) {
        cells.push_back(trimmed(cell));
    }
    return cells;
}

// The body rows of the Markdown table whose header row is the given one.
std::vector<Row> tableRows(const std::string& document, const Row& header)
{
    std::vector<Row> rows;
    std::istringstream in(document);
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() != '|') {
            // A line that does not start with a bar ends the table, so later tables with other
            // headers are not collected.
            inTable = false;
        } else if (cellsOf(line) == header) {
            inTable = true;
            std::getline(in, line); // the |---| row
        } else if (inTable) {
            rows.push_back(cellsOf(line));
        }
    }
    return rows;
}

std::string typeName(SettingType type)
{
    switch (type) {
    case SettingType::Number: return "number";
    case SettingType::Text: return "text";
    case SettingType::Binary: return "binary";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

std::string readDocument()
{
    // A file that cannot be opened gives an empty string, which the test checks for before
    // anything else.
    std::ifstream in(VELSKER_SOURCE_DIR "/docs/settings.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SettingsTableTest, TheDocumentationShowsTheCodesTable)
{
    const std::string document = readDocument();
    ASSERT_FALSE(document.empty());

    std::map<std::string, std::string> groupOf;
    for (const Row& row : tableRows(document, {"Key path", "File", "Group"})) {
        ASSERT_EQ(row.size(), 3u);
        std::string group = plain(row[2]);
        // Takes off the brackets around a group: "[abc]" has five characters, and the three from
        // index 1 are kept.
        if (group.size() >= 2 && group.front() == '[' && group.back() == ']') {
            group = group.substr(1, group.size() - 2);
        }
        groupOf[plain(row[0])] = group;
    }

    const auto rows = tableRows(document, {"Group", "Value", "Type", "Default", "Meaning"});
    std::set<std::pair<std::string, std::string>> documented;
    for (const Row& row : rows) {
        ASSERT_EQ(row.size(), 5u) << row.front();
        const std::string group = plain(row[0]);
        const std::string name = plain(row[1]);
        EXPECT_TRUE(documented.emplace(group, name).second) << name << " is documented twice";
        // Name and group must both match, so the same name may stand in more than one group.
        const auto entry = std::find_if(settings::All.begin(), settings::All.end(),
            [&](const settings::Setting& s) { return s.name == name && groupOf[std::string(s.keyPath)] == group; });
        if (entry == settings::All.end()) {
            ADD_FAILURE() << group << " " << name << " is documented but not in the table";
            // There is no entry to compare with, and the end iterator must not be dereferenced.
            continue;
        }
        EXPECT_EQ(row[2], typeName(entry->type)) << name;
        EXPECT_EQ(plain(row[3]), entry->defaultValue) << name;
        // The number must print back as the very text of the default, so one written with a
        // leading zero would fail.
        if (entry->type == SettingType::Number) {
            EXPECT_EQ(std::to_string(entry->defaultNumber()), entry->defaultValue) << name;
        }
        EXPECT_EQ(plain(row[4]), entry->meaning) << name;
    }
    EXPECT_EQ(rows.size(), settings::All.size());
    for (const settings::Setting& entry : settings::All) {
        EXPECT_TRUE(groupOf.contains(std::string(entry.keyPath))) << entry.keyPath << " has no group in the layout";
        EXPECT_TRUE(documented.contains({groupOf[std::string(entry.keyPath)], std::string(entry.name)}))
            << entry.name << " is not documented";
    }
}

} // namespace
} // namespace velsker

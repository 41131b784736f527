/*
 * Compares the settings documentation with the table in the code, in both directions, so that
 * neither can change alone. The layout table in the document is read first to map key paths to
 * groups, because the documentation names a setting by group and the code by key path. Documented
 * rows are then looked up in the code's table, and the code's entries among the documented rows.
 */
#include "settings/SettingsTable.h"
#include "support/MarkdownTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velsker {
namespace {

using Row = MarkdownTable::Row;

std::string typeName(SettingType type)
{
    switch (type) {
    case SettingType::Number: return "number";
    case SettingType::Text: return "text";
    case SettingType::Binary: return "binary";
    }
    return "?";
}

TEST(SettingsTableTest, TheDocumentationShowsTheCodesTable)
{
    const std::string document = MarkdownTable::read(VELSKER_SOURCE_DIR "/docs/settings.md");
    ASSERT_FALSE(document.empty());

    std::map<std::string, std::string> groupOf;
    for (const Row& row : MarkdownTable::rows(document, {"Key path", "File", "Group"})) {
        ASSERT_EQ(row.size(), 3u);
        std::string group = MarkdownTable::plain(row[2]);
        // A group may be written in brackets, so "[name]" is stored as "name". The size is tested
        // first because front() and back() must not be called on an empty string.
        if (group.size() >= 2 && group.front() == '[' && group.back() == ']') {
            group = group.substr(1, group.size() - 2);
        }
        groupOf[MarkdownTable::plain(row[0])] = group;
    }

    const auto rows = MarkdownTable::rows(document, {"Group", "Value", "Type", "Default", "Meaning"});
    std::set<std::pair<std::string, std::string>> documented;
    for (const Row& row : rows) {
        ASSERT_EQ(row.size(), 5u) << row.front();
        const std::string group = MarkdownTable::plain(row[0]);
        const std::string name = MarkdownTable::plain(row[1]);
        EXPECT_TRUE(documented.emplace(group, name).second) << name << " is documented twice";
        const auto entry = std::find_if(settings::All.begin(), settings::All.end(),
            [&](const settings::Setting& s) { return s.name == name && groupOf[std::string(s.keyPath)] == group; });
        if (entry == settings::All.end()) {
            ADD_FAILURE() << group << " " << name << " is documented but not in the table";
            continue;
        }
        EXPECT_EQ(row[2], typeName(entry->type)) << name;
        EXPECT_EQ(MarkdownTable::plain(row[3]), entry->defaultValue) << name;
        // A number's default must be written as it prints: "05" with the number 5 would print as
        // "5" and fail here.
        if (entry->type == SettingType::Number) {
            EXPECT_EQ(std::to_string(entry->defaultNumber()), entry->defaultValue) << name;
        }
        EXPECT_EQ(MarkdownTable::plain(row[4]), entry->meaning) << name;
    }
    // With duplicates reported above, equal counts leave no room for an extra row on either side.
    EXPECT_EQ(rows.size(), settings::All.size());
    for (const settings::Setting& entry : settings::All) {
        EXPECT_TRUE(groupOf.contains(std::string(entry.keyPath))) << entry.keyPath << " has no group in the layout";
        EXPECT_TRUE(documented.contains({groupOf[std::string(entry.keyPath)], std::string(entry.name)}))
            << entry.name << " is not documented";
    }
}

} // namespace
} // namespace velsker

#include "CommandLine.h"
#include "support/MarkdownTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velsker::service {
namespace {

// A default cell's value: its first code span, or the whole cell when it
// has none ("`67108864` (64 MiB)" is 67108864, "one a core" is itself).
std::string documentedDefault(const std::string& cell)
{
    const auto open = cell.find('`');
    const auto close = open == std::string::npos ? std::string::npos : cell.find('`', open + 1);
    return close == std::string::npos ? cell : cell.substr(open + 1, close - open - 1);
}

// docs/service.md lists every option the service takes, with the value it
// takes and the default it starts with, and no option it does not take.
TEST(ServiceOptions, TheDocumentationListsTheOptionsTable)
{
    const std::string document = MarkdownTable::read(VELSKER_SOURCE_DIR "/docs/service.md");
    ASSERT_FALSE(document.empty());
    std::map<std::string, std::string> documented;
    for (const MarkdownTable::Row& row : MarkdownTable::rows(document, {"Option", "Default", "Meaning"})) {
        ASSERT_EQ(row.size(), 3u) << row.front();
        EXPECT_TRUE(documented.emplace(MarkdownTable::plain(row[0]), documentedDefault(row[1])).second)
            << row[0] << " is documented twice";
    }
    ASSERT_FALSE(documented.empty());

    for (const CommandLine::OptionHelp& option : CommandLine::options()) {
        const std::string usage = option.name + (option.value.empty() ? "" : " " + option.value);
        const auto entry = documented.find(usage);
        if (entry == documented.end()) {
            ADD_FAILURE() << usage << " is not documented";
            continue;
        }
        EXPECT_EQ(entry->second, option.defaultValue) << usage;
        documented.erase(entry);
    }
    for (const auto& [usage, value] : documented) {
        ADD_FAILURE() << usage << " is documented but the service does not take it";
    }
}

} // namespace
} // namespace velsker::service

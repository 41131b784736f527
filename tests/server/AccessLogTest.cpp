#include "AccessLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace velsker::service {
namespace {

std::string read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AccessLogTest, AFileIsTurnedOverAtItsLargestSizeAndNeverGrowsPastIt)
{
    const auto folder =
        std::filesystem::path(testing::TempDir()) / ("velsker-access-log-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "access.log";
    {
        AccessLog log(file.string(), 1024);
        for (int i = 0; i < 100; ++i) {
            log.write("2026-12-21T00:00:00Z GET /ping 200 line " + std::to_string(i));
        }
    }
    const std::string current = read(file);
    const std::string previous = read(file.string() + ".1");
    EXPECT_LE(current.size(), 1024u);
    EXPECT_LE(previous.size(), 1024u);
    EXPECT_GT(previous.size(), 900u);
    // The newest line is in the file, whole; the one before it ends the
    // turned-over file or precedes it in the current one.
    EXPECT_TRUE(current.ends_with(" line 99\n")) << current;
    EXPECT_EQ(previous.back(), '\n');
    // A log opened again goes on where the file stands.
    {
        AccessLog log(file.string(), 1024);
        log.write("again");
    }
    EXPECT_EQ(read(file), current + "again\n");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace velsker::service

#include "AccessLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <sys/stat.h>

namespace velsker::service {
namespace {

std::string read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of the test's own, gone at its end.
class AccessLogTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Lines written to a log of the largest size 1024 on the file.
    static void writeLines(const std::filesystem::path& path, int count)
    {
        AccessLog log(path.string(), 1024);
        EXPECT_EQ(log.problem(), "");
        for (int i = 0; i < count; ++i) {
            log.write("2026-12-21T00:00:00Z GET /ping 200 line " + std::to_string(i));
        }
    }

    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("velsker-access-log-" + std::to_string(std::random_device{}()));
    const std::filesystem::path file = folder / "access.log";
};

TEST_F(AccessLogTest, AFileIsTurnedOverAtItsLargestSizeAndNeverGrowsPastIt)
{
    writeLines(file, 100);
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
}

TEST_F(AccessLogTest, AFileIsForItsOwnerAndGroupAndOneThatCannotBeWrittenIsKnownAtOnce)
{
    writeLines(file, 40);
    // The file and the one it turned over to: nothing for others, and no
    // writing for the group, whatever the umask lets through.
    for (const auto& path : {file, std::filesystem::path(file.string() + ".1")}) {
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0) << path;
        EXPECT_EQ(status.st_mode & 0027, 0u) << path;
    }
    EXPECT_NE(AccessLog((folder / "missing" / "access.log").string(), 1024).problem(), "");
    EXPECT_EQ(AccessLog("", 1024).problem(), "");
}

} // namespace
} // namespace velsker::service

// The report path's memory of members: read once, kept for a while, never
// for a login that is not a member.

#include "MemberCache.h"

#include <gtest/gtest.h>

#include <map>

namespace velsker::service {
namespace {

// Members in a map, and how often they were read.
class CountingStorage : public Storage {
public:
    // Keyed by login. A test may change an entry after the cache has read it, so a kept answer can
    // be told from a fresh one by its old passwordHash.
    std::map<std::string, Member> members;
    int reads = 0;

    // While set, findMember fails even for a login that is in the map.
    bool failing = false;

    StorageResult<Member> findMember(const std::string& login) override
    {
        // Counted before the failure check, so failed and absent lookups count as reads too.
        ++reads;
        if (failing)
            return StorageResult<Member>::failure();
        const auto found = members.find(login);
        return found == members.end() ? StorageResult<Member>::absent() : StorageResult<Member>::found(found->second);
    }
    // From here on the overrides give fixed answers and leave the counter alone, so reads stands
    // for member lookups and nothing else.
    bool openSchema() override { return true; }
    CreateResult createMember(const std::string&, const std::string&) override { return CreateResult::Failed; }
    bool storeReport(const ReportRow&) override { return false; }
    StorageResult<std::vector<HighScore>> highScores(const std::string&, int) override { return {}; }
    StorageResult<std::vector<ReportRow>> memberReports(const std::string&, const std::string&, int) override
    {
        return {};
    }
    StorageResult<std::int64_t> wrongPasswordReports(const std::string&, const std::string&) override { return {}; }
    bool addOutboxMessage(const OutboxMessage&) override { return false; }
    StorageResult<std::vector<OutboxMessage>> outbox(int) override { return {}; }
    std::vector<Member> membersIgnoringCase(const std::string&, int) override { return {}; }
    std::int64_t outboxSize() override { return 0; }
};

TEST(MemberCache, AMemberIsReadOnceUntilItsTimeIsUpAndANonMemberEveryTime)
{
    CountingStorage storage;
    storage.members["ann@bar.example"] = Member{1, "ann@bar.example", "hash-1", "2024-05-01T00:00:00Z"};
    // Moved by hand, so the test needs no sleeping. The cache's clock captures it by reference, so
    // it has to outlive the cache.
    std::chrono::steady_clock::time_point now{};
    MemberCache cache(storage, std::chrono::seconds(30), [&] { return now; });

    ASSERT_TRUE(cache.find("ann@bar.example"));
    now += std::chrono::seconds(29);
    // Changed in the storage only, at 29 s of 30: the old hash below shows that the answer came
    // from memory.
    storage.members["ann@bar.example"].passwordHash = "hash-2";
    EXPECT_EQ(cache.find("ann@bar.example")->passwordHash, "hash-1");
    EXPECT_EQ(storage.reads, 1);

    // 29 + 1 is exactly 30 s, so this pins the boundary: an entry whose age equals the lifetime is
    // already out of date.
    now += std::chrono::seconds(1);
    EXPECT_EQ(cache.find("ann@bar.example")->passwordHash, "hash-2") << "read again once 30 s are up";
    EXPECT_EQ(storage.reads, 2);

    EXPECT_FALSE(cache.find("bob@bar.example"));
    storage.members["bob@bar.example"] = Member{2, "bob@bar.example", "hash-3", "2024-05-02T00:00:00Z"};
    EXPECT_TRUE(cache.find("bob@bar.example")) << "a sign-up counts at once";
    // Two reads for ann, then two for bob: one that found nothing and, as that was not kept, one
    // that found the new member.
    EXPECT_EQ(storage.reads, 4);
}

TEST(MemberCache, AFailedReadIsPassedOnAndNeverRemembered)
{
    CountingStorage storage;
    storage.members["ann@bar.example"] = Member{1, "ann@bar.example", "hash-1", "2024-05-01T00:00:00Z"};
    MemberCache cache(storage);

    storage.failing = true;
    EXPECT_TRUE(cache.find("ann@bar.example").failed()) << "a failure is not \"no such member\"";
    storage.failing = false;
    EXPECT_TRUE(cache.find("ann@bar.example")) << "the database is read again once it answers";
    // The failed read and the one after it.
    EXPECT_EQ(storage.reads, 2);
}

TEST(MemberCache, AFullMemoryStartsAfresh)
{
    CountingStorage storage;
    // Runs up to and including Capacity, which makes one member more than the cache may hold.
    for (std::size_t i = 0; i <= MemberCache::Capacity; ++i) {
        const std::string login = "player" + std::to_string(i);
        storage.members[login] = Member{static_cast<std::int64_t>(i), login, "hash", ""};
    }
    MemberCache cache(storage);
    for (std::size_t i = 0; i <= MemberCache::Capacity; ++i) {
        ASSERT_TRUE(cache.find("player" + std::to_string(i)));
    }
    // Taken after the filling, so the checks below count only the reads they cause themselves.
    const int reads = storage.reads;
    EXPECT_TRUE(cache.find("player" + std::to_string(MemberCache::Capacity)));
    EXPECT_EQ(storage.reads, reads) << "the newest is kept";
    // The first one put in, gone since the last login found the memory full, so it costs one more
    // read.
    EXPECT_TRUE(cache.find("player0"));
    EXPECT_EQ(storage.reads, reads + 1) << "the others were forgotten";
}

} // namespace
} // namespace velsker::service

// Many members' first reports at once, each needing a password hash: a
// report that waits for its hash holds no worker, so the other answers go
// on; and a hash that no thread takes up in time is answered 503 with
// Retry-After instead of waiting without bound.

#include "ServiceFixture.h"
#include "StorageTest.h"

#include "PasswordHasher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace velsker::service {
namespace {

using Clock = std::chrono::steady_clock;
using test::found;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Few workers and hash threads, so that a held worker would show.
class ServiceBurstTest : public ServiceTest {
protected:
    static constexpr int Members = 30;

    void adjust(ServiceSettings& settings) override
    {
        settings.threads = 2;
        settings.hashThreads = 2;
        settings.hashWaitSeconds = 30;
        unboundedPerAddress(settings);
    }

    // Every member here speaks from 127.0.0.1: the burst's 30 connections
    // and the pings' fresh ones, whose places the service gives back only
    // once it has seen them close, would pass the bound per address.
    static void unboundedPerAddress(ServiceSettings& settings) { settings.maxConnectionsPerAddress = 0; }

    // Members first0..first29, each with a hash of its own (made side by
    // side: the service has not seen their passwords).
    void makeMembers()
    {
        PasswordHasher maker(8, 0, std::chrono::milliseconds(0));
        std::vector<std::future<std::optional<std::string>>> hashes;
        for (int k = 0; k < Members; ++k) {
            hashes.push_back(
                std::async(std::launch::async, [&maker, k] { return maker.hash("pw" + std::to_string(k)); }));
        }
        for (int k = 0; k < Members; ++k) {
            const std::optional<std::string> hash = hashes[k].get();
            ASSERT_TRUE(hash);
            ASSERT_EQ(storage->createMember("first" + std::to_string(k) + "@bar.example", *hash),
                Storage::CreateResult::Created);
        }
    }

    struct Sent {
        int status = 0;
        std::string body;
        std::string retryAfter;
        double seconds = 0;
    };

    // Every member's first report at once, each on a connection of its own;
    // check() runs while they are under way.
    std::vector<Sent> burst(const std::function<void()>& check)
    {
        std::vector<Sent> sent(Members);
        std::vector<std::thread> threads;
        std::atomic<int> done{0};
        const Clock::time_point start = Clock::now();
        for (int k = 0; k < Members; ++k) {
            threads.emplace_back([&, k] {
                const std::string login = "first" + std::to_string(k) + "@bar.example";
                const httplib::Result result = client().Post("/r0005.asp",
                    genuineBody(login, "pw" + std::to_string(k), 1000 + k), "application/x-www-form-urlencoded");
                Sent& mine = sent[k];
                mine.seconds = secondsSince(start);
                if (result) {
                    mine.status = result->status;
                    mine.body = result->body;
                    mine.retryAfter = result->get_header_value("Retry-After");
                }
                ++done;
            });
        }
        check();
        for (std::thread& reporter : threads) {
            reporter.join();
        }
        return sent;
    }
};

TEST_F(ServiceBurstTest, ReportsWaitingForTheirHashesHoldNoWorker)
{
    ASSERT_NO_FATAL_FAILURE(makeMembers());
    std::vector<double> pings;
    const std::vector<Sent> sent = burst([&] {
        // 30 hashes on 2 threads take over a second: these pings come while
        // most reports wait, on a service with 2 workers.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int i = 0; i < 5; ++i) {
            const Clock::time_point start = Clock::now();
            EXPECT_EQ(get("/ping").first, 200);
            pings.push_back(secondsSince(start));
        }
    });
    for (int k = 0; k < Members; ++k) {
        EXPECT_EQ(sent[k].status, 200) << k;
        EXPECT_EQ(sent[k].body, "0\r\n80\r\n") << k;
    }
    EXPECT_LT(*std::max_element(pings.begin(), pings.end()), 0.5) << "a ping waited behind the hashes";
    // Each member's report was stored.
    EXPECT_EQ(found(storage->memberReports("first29@bar.example", "73", 10)).size(), 1u);
}

class ServiceHashWaitTest : public ServiceBurstTest {
protected:
    void adjust(ServiceSettings& settings) override
    {
        settings.threads = 2;
        settings.hashThreads = 1;
        settings.hashWaitSeconds = 1;
        unboundedPerAddress(settings);
    }
};

TEST_F(ServiceHashWaitTest, AHashNotStartedWithinItsWaitIsAnswered503)
{
    ASSERT_NO_FATAL_FAILURE(makeMembers());
    // One hash thread: 30 hashes would take over 2 s, but a hash may wait
    // only 1 s for it.
    const std::vector<Sent> sent = burst([] {});
    int registered = 0;
    int busy = 0;
    for (int k = 0; k < Members; ++k) {
        SCOPED_TRACE(k);
        if (sent[k].status == 503) {
            ++busy;
            EXPECT_EQ(sent[k].retryAfter, "1");
        } else {
            EXPECT_EQ(sent[k].body, "0\r\n80\r\n");
            ++registered;
        }
        // The wait, and one hash begun within it.
        EXPECT_LT(sent[k].seconds, 3.0);
    }
    EXPECT_GT(registered, 0);
    EXPECT_GT(busy, 0);
    // A refused report is not stored, and may be sent again.
    for (int k = 0; k < Members; ++k) {
        if (sent[k].status == 503) {
            const std::string login = "first" + std::to_string(k) + "@bar.example";
            EXPECT_TRUE(found(storage->memberReports(login, "73", 10)).empty());
            EXPECT_EQ(sendReport(login, "pw" + std::to_string(k), 1000 + k).resultCode, 0);
            break;
        }
    }
}

} // namespace
} // namespace velsker::service

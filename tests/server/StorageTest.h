#pragma once
// The storage's tests, run against every backend: a backend adds itself with
// INSTANTIATE_TEST_SUITE_P(Name, StorageTest, ::testing::Values(StorageBackend{...})).

#include "Storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace velsker::service::test {

struct StorageBackend {
    std::string name;
    // A fresh, empty storage; the folder is the test's own and removed after.
    std::function<std::unique_ptr<Storage>(const std::filesystem::path& folder)> make;
};

// The backend by its name in the test list.
inline void PrintTo(const StorageBackend& backend, std::ostream* out)
{
    *out << backend.name;
}

class StorageTest : public ::testing::TestWithParam<StorageBackend> {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path folder;
    std::unique_ptr<Storage> storage;
};

// The value of a read that must have worked; a failed read fails the test
// rather than passing for an empty list.
template <typename T> T found(StorageResult<T> result)
{
    EXPECT_EQ(result.lookup, Lookup::Found) << "the storage's read failed";
    return std::move(result.value);
}

// A verified, unmarked, registered report of the score.
ReportRow reportRow(const std::string& login, std::int64_t score, const std::string& receivedAt);

} // namespace velsker::service::test

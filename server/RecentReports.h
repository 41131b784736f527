#pragma once
// The reports of the last few minutes, by login and a digest of the whole
// body, with the result each was answered: a body that comes again within
// the window is answered the same and not stored again. Kept in memory
// only (a restart forgets them) and bounded: at most Capacity reports;
// when that many are kept, those past the window are dropped, and if none
// is, the memory starts afresh.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velsker::service {

class RecentReports {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::size_t Capacity = 65536;

    // A window of zero remembers nothing.
    explicit RecentReports(std::chrono::seconds window, Clock clock = std::chrono::steady_clock::now);

    // The result the same body from the login was answered within the
    // window; nothing when it was not seen.
    std::optional<std::int32_t> answered(std::string_view login, std::string_view body);
    void remember(std::string_view login, std::string_view body, std::int32_t result);

private:
    struct Seen {
        std::chrono::steady_clock::time_point at;
        std::int32_t result = 0;
    };
    // The login and a keyed digest of the body (the body holds the
    // password, which is not kept).
    std::string keyFor(std::string_view login, std::string_view body);

    const std::chrono::steady_clock::duration window_;
    const Clock clock_;
    std::once_flag keyed_;
    std::array<unsigned char, 32> digestKey_{};
    std::mutex mutex_;
    std::unordered_map<std::string, Seen> seen_;
};

} // namespace velsker::service

#pragma once
// Makes the database ready in the background when it could not be at the
// start (PostgreSQL not up yet): the service serves meanwhile, answering
// what needs the database 503 (a report 7), and the opening is tried again
// after a pause that doubles from FirstPause up to LongestPause. Each try
// that fails is logged to stderr, and so is the success.

#include <chrono>
#include <functional>
#include <thread>

namespace velsker::service {

class SchemaOpener {
public:
    static constexpr std::chrono::milliseconds FirstPause{500};
    static constexpr std::chrono::milliseconds LongestPause{5000};

    // open: true when the database is ready. Starts trying at once, after
    // the first pause.
    explicit SchemaOpener(std::function<bool()> open, std::chrono::milliseconds firstPause = FirstPause,
        std::chrono::milliseconds longestPause = LongestPause);
    // Stops trying; waits for a try under way.
    ~SchemaOpener();
    SchemaOpener(const SchemaOpener&) = delete;
    SchemaOpener& operator=(const SchemaOpener&) = delete;

private:
    void retry(std::stop_token stop);

    const std::function<bool()> open_;
    const std::chrono::milliseconds firstPause_;
    const std::chrono::milliseconds longestPause_;
    std::jthread thread_;
};

} // namespace velsker::service

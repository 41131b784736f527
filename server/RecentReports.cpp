/*
 * Answers a repeated report from a shared store of claims. answered() either hands the caller the
 * claim, passes on an earlier result, or polls while another caller holds the claim. Only the
 * caller that got nothing back holds a claim to settle with remember() or release with forget().
 */
#include "RecentReports.h"

#include "ReportHandler.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace velsker::service {

RecentReports::RecentReports(LimitStore& store, std::string name, std::chrono::seconds window)
    : store_(store)
    , name_(std::move(name))
    , window_(window)
{
}

std::string RecentReports::reportOf(std::string_view login, std::string_view body) const
{
    std::string report = name_;
    report += ':';
    report += login;
    // Marks where the login ends; without it, login "ab" with body "c" and login "a" with body
    // "bc" would be the same report.
    report += '\0';
    report += body;
    return report;
}

std::optional<std::int32_t> RecentReports::answered(std::string_view login, std::string_view body)
{
    if (window_ == std::chrono::seconds::zero()) {
        return std::nullopt;
    }
    const std::string report = reportOf(login, body);
    // A claim still being answered takes about a password hash and a
    // write: look again soon, then less often.
    const auto deadline = std::chrono::steady_clock::now() + PendingWait;
    std::chrono::milliseconds pause{5};
    for (;;) {
        const LimitStore::ClaimState state = store_.claim(report);
        switch (state.claim) {
        case LimitStore::Claim::Mine: return std::nullopt;
        case LimitStore::Claim::Answered: return state.result;
        case LimitStore::Claim::Pending: break;
        }
        // Checked before sleeping, so the wait does not plan past the deadline. The caller gets a
        // result without holding the claim.
        if (std::chrono::steady_clock::now() + pause > deadline) {
            return ReportHandler::NotStored;
        }
        std::this_thread::sleep_for(pause);
        // Pauses run 5, 10, 20, 40, 80 and then 100 ms.
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

void RecentReports::remember(std::string_view login, std::string_view body, std::int32_t result)
{
    if (window_ != std::chrono::seconds::zero()) {
        store_.settle(reportOf(login, body), result, window_);
    }
}

void RecentReports::forget(std::string_view login, std::string_view body)
{
    if (window_ != std::chrono::seconds::zero()) {
        store_.release(reportOf(login, body));
    }
}

} // namespace velsker::service

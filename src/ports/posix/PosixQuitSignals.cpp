#include "ports/posix/PosixQuitSignals.h"

#include <atomic>
#include <csignal>

namespace velsker {

namespace {

std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch lock-free atomics");
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

void noteSignal(int)
{
    signalled.store(true);
}

} // namespace

PosixQuitSignals::PosixQuitSignals()
{
    signalled.store(false);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // A second signal ends the process at once, for a run that hangs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

PosixQuitSignals::~PosixQuitSignals()
{
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
}

bool PosixQuitSignals::requested()
{
    return signalled.load();
}

} // namespace velsker

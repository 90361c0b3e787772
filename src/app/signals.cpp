#include "app/signals.h"

#include <atomic>
#include <csignal>

namespace {

// Written by the handler, read by the loop: a lock-free atomic is async-signal-safe.
std::atomic<bool> shutdown_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_shutdown_signal(int signal_number)
{
    if (shutdown_signalled.exchange(true)) {
        // Second signal: the operator insists. Restore the default action and re-raise, so
        // the process ends now and its status says which signal ended it.
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
    }
}

void handle(int signal_number)
{
    struct sigaction action {};
    action.sa_handler = on_shutdown_signal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART: a file write or socket read that the signal interrupts resumes instead
    // of failing; the loop looks at the flag once per iteration anyway.
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

} // namespace

void install_shutdown_signals()
{
    handle(SIGINT);
    handle(SIGTERM);
}

bool shutdown_signal_received()
{
    return shutdown_signalled.load(std::memory_order_relaxed);
}

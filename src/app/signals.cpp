#include "app/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {

// Written by the handler, read by the loop: a lock-free atomic is async-signal-safe.
std::atomic<bool> shutdown_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_shutdown_signal(int signal_number)
{
    if (!shutdown_signalled.exchange(true)) return;

    // Second signal: the operator insists. Restore the default action and raise the signal
    // again, unblocked, so the process ends now and its status says which signal ended it.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t this_signal;
    sigemptyset(&this_signal);
    sigaddset(&this_signal, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &this_signal, nullptr);
    raise(signal_number);
    // Still here: as process 1 of a container the kernel ignores default-action signals.
    _exit(128 + signal_number);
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

helper_thread_signal_mask::helper_thread_signal_mask()
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
}

helper_thread_signal_mask::~helper_thread_signal_mask()
{
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

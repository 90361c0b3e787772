#pragma once
#include <signal.h>

// SIGINT and SIGTERM ask the server to stop cleanly: the engine loop finishes the
// iteration under way, the engine and the process de-initialise and the process exits 0.
// A second signal while that shutdown runs (a mod hanging in _deinitialize(), say) ends
// the process at once, killed by that signal, as if no handler were installed (or, as
// process 1 of a container, where the kernel ignores that, with exit status 128 + signal).

// Installs the handlers for SIGINT and SIGTERM. Called once by main before start-up.
void install_shutdown_signals();

// True once SIGINT or SIGTERM has arrived. Cheap enough to ask every loop iteration.
bool shutdown_signal_received();

// While one lives, the calling thread blocks SIGINT, SIGTERM and SIGPIPE, and so does every
// thread it starts meanwhile (threads inherit the mask). Helper threads (the fleet SDK, the
// metrics endpoint) are started under one: a shutdown signal must interrupt the game
// thread's wait, not theirs, and a peer that hangs up mid-write must not kill the process
// (the HTTP libraries do not all send with MSG_NOSIGNAL).
class helper_thread_signal_mask {
public:
    helper_thread_signal_mask();
    ~helper_thread_signal_mask();
    helper_thread_signal_mask(const helper_thread_signal_mask&) = delete;
    helper_thread_signal_mask& operator=(const helper_thread_signal_mask&) = delete;

private:
    sigset_t previous{}; // the caller's mask, restored at the end
};

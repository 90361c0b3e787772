#pragma once

// SIGINT and SIGTERM ask the server to stop cleanly: the engine loop finishes the
// iteration under way, the engine and the process de-initialise and the process exits 0.
// A second signal while that shutdown runs (a mod hanging in _deinitialize(), say) ends
// the process at once, killed by that signal, as if no handler were installed (or, as
// process 1 of a container, where the kernel ignores that, with exit status 128 + signal).

// Installs the handlers for SIGINT and SIGTERM. Called once by main before start-up.
void install_shutdown_signals();

// True once SIGINT or SIGTERM has arrived. Cheap enough to ask every loop iteration.
bool shutdown_signal_received();

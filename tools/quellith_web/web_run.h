#pragma once
#include <csignal>
#include <ostream>

#include "quellith_web/web_options.h"

// Exit statuses of the viewer.
enum : int {
    WEB_EXIT_DONE = 0,
    WEB_EXIT_BAD_RECORDING = 1, // --replay of a file that cannot be read or is damaged
    WEB_EXIT_NO_LINK = 2,       // no usable server address, nothing to serve on, no file to record to
    WEB_EXIT_USAGE = 64,
};

// The whole viewer on the process clock: serves until `stop` becomes non-zero (Ctrl-C) or
// the duration runs out. Returns the exit status.
int run_web(const web_options& options, std::ostream& out, std::ostream& err, const volatile std::sig_atomic_t& stop);

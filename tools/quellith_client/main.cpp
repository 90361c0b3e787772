#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "quellith_client/client_options.h"
#include "quellith_client/client_run.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int)
{
    stop_requested = 1;
}

} // namespace

int main(int argc, char** argv)
{
    parsed_options parsed = parse_client_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "quellith-client: " << parsed.error << "\n"
                  << "Try quellith-client --help." << std::endl;
        return CLIENT_EXIT_USAGE;
    }
    if (parsed.options.help) {
        std::cout << client_help_text() << std::flush;
        return CLIENT_EXIT_DONE;
    }
    // Ctrl-C or a service manager's stop ends the run cleanly: the server is told goodbye
    // and a load run still prints its measurements.
    std::signal(SIGINT, request_stop);
    std::signal(SIGTERM, request_stop);
    return run_client(parsed.options, std::cout, std::cerr, stop_requested);
}

/*
 * Command-line entry point: it parses the arguments and answers a usage error or --help at once.
 * Otherwise it runs the web viewer, handing it a flag that SIGINT or SIGTERM sets.
 */
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "quellith_web/web_options.h"
#include "quellith_web/web_run.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int)
{
    stop_requested = 1;
}

} // namespace

int main(int argc, char** argv)
{
    parsed_web_options parsed = parse_web_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "quellith-web: " << parsed.error << "\n"
                  << "Try quellith-web --help." << std::endl;
        return WEB_EXIT_USAGE;
    }
    if (parsed.options.help) {
        std::cout << web_help_text() << std::flush;
        return WEB_EXIT_DONE;
    }
    // A browser that goes away mid-write must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Installed only after parsing, so a usage error or --help never reaches these handlers.
    std::signal(SIGINT, request_stop);
    std::signal(SIGTERM, request_stop);
    return run_web(parsed.options, std::cout, std::cerr, stop_requested);
}

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>

#include "app/signals.h"
#include "support/server_process.h"
#include "support/test_game.h"

using namespace std::chrono_literals;

namespace {

// What a clean stop prints after the loop has ended: the engine's de-initialisation,
// then the process's.
const std::vector<std::string> SHUTDOWN_LINES = {
    "De-Initializing Engine...",
    "Calling Script DeInitialization...",
    "Unloading resources...",
    "Finished unloading",
    "Removing GUI...",
    "De-Initializing Game...",
    "De-Initializing Physics...",
    "De-Initializing Scripting...",
};

} // namespace

// An operator's Ctrl-C or a service manager's SIGTERM stops a running server cleanly:
// exit status 0, every de-initialisation line, well within a second.
// (A connected client is left out until the server host can accept one.)
TEST(Shutdown, SignalStopsRunningServerCleanly)
{
    for (int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal_number));
        scoped_work_dir dir;
        write_server_config(free_udp_port());
        server_process server({});
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(server.wait_for_output("Starting Engine Loop...\n===============================\n", 20s))
            << server.output();

        auto signalled = std::chrono::steady_clock::now();
        server.send_signal(signal_number);
        std::optional<int> status = server.wait_exit(5s);
        auto took = std::chrono::steady_clock::now() - signalled;

        ASSERT_TRUE(status.has_value()) << "still running 5 s after the signal";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
        EXPECT_LT(took, 1s);
        EXPECT_TRUE(lines_in_order(server.output(), SHUTDOWN_LINES)) << server.output();
        // Nothing after the process's last line: it really finished de-initialising.
        EXPECT_TRUE(server.output().ends_with("De-Initializing Scripting...\n===============================\n"))
            << server.output();
    }
}

// The first signal only asks; a second one, while a shutdown is under way (a mod hanging
// in _deinitialize(), say), ends the process at once with that signal.
TEST(Shutdown, SecondSignalEndsProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            install_shutdown_signals();
            std::raise(SIGTERM);
            if (!shutdown_signal_received()) std::_Exit(3);
            std::raise(SIGINT);
            std::_Exit(4); // not reached when the second signal ends the process
        },
        testing::KilledBySignal(SIGINT), "");
}

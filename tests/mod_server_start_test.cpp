#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>

#include "support/mod_fixture.h"
#include "support/server_process.h"
#include "support/test_game.h"

using namespace std::chrono_literals;

// The real server with the bundled default mod: the mod is built and initialised once, a
// game is started by the mod load and again by the loop's start, and shutting down runs
// _deinitialize() twice.
TEST(mod_server_start, DefaultModThroughStartAndShutdown)
{
    scoped_work_dir dir;
    install_fixture_mod(dir, "default");
    write_server_config(free_udp_port());
    server_process server({});
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.wait_for_output("Starting Engine Loop...\n===============================\n", 20s))
        << server.output();
    server.send_signal(SIGTERM);
    std::optional<int> status = server.wait_exit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

    const std::string& text = server.output();
    EXPECT_TRUE(lines_in_order(text, {"Initializing Scripting...", "Initializing Engine... (Mod: default)",
                                      "De-Initializing Scripting...", "Initializing Scripting...",
                                      "Loading Script \"default/mod.as\"...", "Default mod: setting up the match",
                                      "Script Initilization Complete...", "Starting new game...",
                                      "Starting new game...", "Starting Engine Loop...", "De-Initializing Engine..."}))
        << text;
    EXPECT_EQ(count_of(text, "Starting new game...\n"), 2u);
    EXPECT_EQ(count_of(text, "Script Function: void _deinitialize()\n"), 2u);
    EXPECT_EQ(text.find("The script must have the function"), std::string::npos) << text;
    EXPECT_EQ(text.find(" : ERR  : "), std::string::npos) << text;
}

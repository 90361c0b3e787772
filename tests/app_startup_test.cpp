#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/server_process.h"
#include "support/test_game.h"

using namespace std::chrono_literals;

namespace {

const char* const LOOP_STARTED = "Starting Engine Loop...\n";

// Tiny mods that say which of them was started.
void write_marker_mods(const scoped_work_dir& dir)
{
    dir.write_mod("default", "void _initialize() { print('default mod running\\n'); }\n");
    dir.write_mod("league", "void _initialize() { print('league mod running\\n'); }\n");
}

// Starts the server, waits for its loop, stops it with SIGTERM and returns its output.
std::string run_until_loop(const std::string& extra_config)
{
    const uint16_t port = free_udp_port();
    write_server_config(port);
    std::ofstream("config.ini", std::ios::app) << extra_config;
    server_process server({});
    EXPECT_TRUE(server.started());
    EXPECT_TRUE(server.wait_for_output(LOOP_STARTED, 20s)) << server.output();
    server.send_signal(SIGTERM);
    EXPECT_TRUE(server.wait_exit(5s).has_value());
    return server.output();
}

} // namespace

// The optional mod key picks the mod the server starts with; a mod that is not there falls
// back to the default mod as any missing mod does.
TEST(startup, ModKeyChoosesTheMod)
{
    struct mod_case {
        const char* config;
        const char* engine_line;
        const char* running;
    };
    const mod_case cases[] = {
        {"", "Initializing Engine... (Mod: default)", "default mod running"},
        {"mod=league\n", "Initializing Engine... (Mod: league)", "league mod running"},
        {"mod=nowhere\n", "Initializing Engine... (Mod: nowhere)", "default mod running"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        scoped_work_dir dir;
        write_marker_mods(dir);
        const std::string output = run_until_loop(c.config);
        EXPECT_TRUE(lines_in_order(output, {c.engine_line, c.running, "Starting Engine Loop..."})) << output;
    }
}

// A mod file that is a FIFO would block a reading open for ever: start-up goes on with the
// default mod and reaches the loop.
TEST(startup, FifoModFileDoesNotHangStartUp)
{
    scoped_work_dir dir;
    write_marker_mods(dir);
    std::filesystem::create_directories("data/mods/piped");
    ASSERT_EQ(::mkfifo("data/mods/piped/mod.as", 0644), 0);
    const std::string output = run_until_loop("mod=piped\n");
    EXPECT_TRUE(lines_in_order(output, {"Ignoring 'data/mods/piped/mod.as': not a regular file", "default mod running",
                                        "Starting Engine Loop..."}))
        << output;
}

// A directory where config.ini should be: the line names the problem and the process
// exits with status 1 before it opens any port.
TEST(startup, UnreadableConfigurationExitsWithStatusOne)
{
    scoped_work_dir dir;
    std::filesystem::create_directory("config.ini");
    server_process server({});
    ASSERT_TRUE(server.started());
    const std::optional<int> status = server.wait_exit(20s);
    ASSERT_TRUE(status.has_value()) << server.output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_TRUE(lines_in_order(server.output(), {"Loading Configuration...",
                                                 "Can't read 'config.ini' (not a regular file): fix or remove it; "
                                                 "the server does not start on default settings"}))
        << server.output();
    EXPECT_EQ(server.output().find("Initializing Scripting..."), std::string::npos) << server.output();
    EXPECT_TRUE(std::filesystem::is_directory("config.ini"));
}

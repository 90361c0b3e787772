#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>

#include "app/command_line.h"
#include "support/server_process.h"
#include "support/test_game.h"

using namespace std::chrono_literals;

TEST(command_line, ParsesOptionsAndIgnoresTheRest)
{
    struct example {
        std::vector<const char*> arguments; // after the program name
        command_line_action action;
        std::string mod_name;
        std::vector<std::string> ignored;
    };
    const example examples[] = {
        {{}, command_line_action::run, "", {}},
        {{"--help"}, command_line_action::help, "", {}},
        {{"-h"}, command_line_action::help, "", {}},
        {{"--version"}, command_line_action::version, "", {}},
        {{"--check-mod", "classic"}, command_line_action::check_mod, "classic", {}},
        {{"--check-mod=classic"}, command_line_action::check_mod, "classic", {}},
        // The name is missing: the check runs with none and reports it.
        {{"--check-mod"}, command_line_action::check_mod, "", {}},
        // A word after --check-mod is its name, even when it looks like an option.
        {{"--check-mod", "--version"}, command_line_action::check_mod, "--version", {}},
        // --help wins wherever it stands, then --version.
        {{"--check-mod", "x", "--version", "--help"}, command_line_action::help, "x", {}},
        {{"--check-mod", "x", "--version"}, command_line_action::version, "x", {}},
        // Unknown words change nothing, near-misses included.
        {{"-port", "9000", "--check-mods"}, command_line_action::run, "", {"-port", "9000", "--check-mods"}},
        {{"--help=me"}, command_line_action::run, "", {"--help=me"}},
    };
    for (const example& e : examples) {
        std::vector<const char*> argv{"quellith-server"};
        argv.insert(argv.end(), e.arguments.begin(), e.arguments.end());
        command_line parsed = parse_command_line(static_cast<int>(argv.size()), argv.data());
        std::string trace;
        for (const char* argument : e.arguments) trace += std::string(argument) + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(parsed.action, e.action);
        EXPECT_EQ(parsed.mod_name, e.mod_name);
        EXPECT_EQ(parsed.ignored, e.ignored);
    }
}

// --help and --version print and exit 0 without touching the working directory.
TEST(command_line, HelpAndVersionPrintAndExit)
{
    struct example {
        std::string argument;
        std::string expected;
    };
    const example examples[] = {
        {"--help", "Usage: quellith-server [--help | --version | --check-mod NAME]\n"},
        {"--version", "Quellith dedicated server, build 23 (100023)\n"},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.argument);
        scoped_work_dir dir;
        server_process server({e.argument});
        std::optional<int> status = server.wait_exit(10s);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        EXPECT_TRUE(server.output().starts_with(e.expected)) << server.output();
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "config.ini"));
    }
}

// An unknown argument is named on standard error; the server starts as without it.
TEST(command_line, UnknownArgumentIsNamedAndIgnored)
{
    scoped_work_dir dir;
    write_server_config(free_udp_port());
    server_process server({"--port=1"});
    ASSERT_TRUE(server.wait_for_output("Starting Engine Loop...\n", 20s)) << server.output();
    EXPECT_TRUE(server.output().starts_with("Ignoring argument '--port=1' (see --help)\n"
                                            "Quellith Engine (c) 2019\n"))
        << server.output();
}

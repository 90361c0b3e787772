/*
 * Each test starts the real server binary in its own working directory, with the bundled default
 * mod copied in and a config for a free UDP port, and waits until the server reports its engine
 * loop. The headless client binary then runs through a shell pipe, and the test checks its merged
 * output and its exit status against exact text. Teardown sends SIGINT and expects the server to
 * exit within ten seconds, so a server that hangs on shutdown fails the test.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "net/protocol.h"
#include "quellith_client/recording.h"

#include "support/server_process.h"
#include "support/test_game.h"

// The real server binary with the bundled default mod, driven by the real headless client
// binary as an operator would: commands with their replies and exit status, a refused build,
// a short load run.

using namespace std::chrono_literals;

namespace {

// A status of -1 means popen failed or the client did not end through a normal exit, so it can
// never match an expected status.
struct tool_result {
    int status = -1;
    std::string output;
};

// Runs the client with fixed arguments; its own --wait and --duration bound the run.
tool_result run_client_tool(const std::string& arguments)
{
    tool_result result;
    // Stderr is merged into the pipe, so refusals and errors appear in output and exact
    // comparisons cover them too.
    const std::string command = std::string(QUELLITH_CLIENT_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, read);
    const int status = pclose(pipe);
    // A client killed by a signal has no exit code to read, so it is mapped to -1 instead of
    // reading WEXITSTATUS.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class e2e_real_process : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories("data/mods/default");
        // The paths are relative, so the mod lands in the test's working directory, where the
        // server looks for data/mods.
        std::filesystem::copy_file(source_dir() / "data/mods/default/mod.as", "data/mods/default/mod.as");
        write_server_config(port);
        server = std::make_unique<server_process>(std::vector<std::string>{});
        ASSERT_TRUE(server->started());
        // On a timeout the server's output so far is printed, which shows why the engine loop
        // never started.
        ASSERT_TRUE(server->wait_for_output("Starting Engine Loop...\n", 20s)) << server->output();
    }

    void TearDown() override
    {
        server->send_signal(SIGINT);
        EXPECT_TRUE(server->wait_exit(10s).has_value());
    }

    // The trailing space lets callers append their own flags; --wait 10 limits how long the client
    // waits for the server.
    std::string at_server() const { return "--port " + std::to_string(port) + " --wait 10 "; }

    // Members are destroyed in reverse order, so server is destroyed before dir, and port is set
    // before SetUp writes the config.
    scoped_work_dir dir;
    uint16_t port = free_udp_port();
    std::unique_ptr<server_process> server;
};

} // namespace

TEST_F(e2e_real_process, AdminCommandsAreAnsweredAndTheStatusSaysSo)
{
    // The single quotes keep "/admin 80417" as one shell argument; the expected output lists the
    // client's id line, then one reply per --say.
    tool_result admin = run_client_tool(at_server() + "--name ops --say '/admin 80417' --say /reset");
    EXPECT_EQ(admin.status, 0) << admin.output;
    EXPECT_EQ(admin.output, "identified as client 1\nops Admin\nops - Reset Game\n");
    EXPECT_TRUE(server->wait_for_output("Starting new game...\n", 5s)) << server->output();

    // A command without the right is still an answer.
    tool_result denied = run_client_tool(at_server() + "--name guest --say /pause");
    EXPECT_EQ(denied.status, 0) << denied.output;
    // The second run is a new connection, so it gets id 2. The refused command is still a reply,
    // so the exit status stays 0.
    EXPECT_EQ(denied.output, "identified as client 2\nguest - Access Denied [pause]\n");
}

TEST_F(e2e_real_process, AnOldBuildIsRefusedWithStatusTwo)
{
    // The build sits one below the 100023 the refusal names; the client exits with 2 and does not
    // send its --say.
    tool_result refused = run_client_tool(at_server() + "--build 100022 --say /reset");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.output, "refused: the server wants build 100023 or later\n");
}

TEST_F(e2e_real_process, ShortLoadRunMeasuresEveryConnection)
{
    tool_result load = run_client_tool(at_server() + "--load 3 --duration 2");
    EXPECT_EQ(load.status, 0) << load.output;
    // Only the first connection's line is matched up to its rate label; the others are matched by
    // prefix.
    for (const char* line : {"connection 1 world_states/s=", "connection 2 ", "connection 3 ", "total of 3 "})
        EXPECT_NE(load.output.find(line), std::string::npos) << line << "\n" << load.output;
    EXPECT_TRUE(server->wait_for_output("has entered gameplay\n", 5s)) << server->output();
}

TEST_F(e2e_real_process, ARecordingOfTheClientIsOneTheViewerPlaysAndACutOneIsRefused)
{
    // --no-world keeps world states out of the printed output, but the recording still holds them,
    // which the count below checks.
    tool_result recorded = run_client_tool(at_server() + "--dump --no-world --duration 1.5 --record match.rec");
    EXPECT_EQ(recorded.status, 0) << recorded.output;
    std::ifstream file("match.rec", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    recording_contents read = parse_recording(bytes);
    ASSERT_EQ(read.error, "");
    size_t world_states = 0;
    for (const recorded_entry& entry : read.entries)
        world_states += entry.bytes[0] == NETWORK_MESSAGE_TYPE_TRANSLATION_PACK_UPDATE;
    EXPECT_GT(world_states, 10u) << "world states are recorded even when not printed";

    // The viewer refuses the file cut in its last record, naming where that record starts.
    std::ofstream("cut.rec", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 1));
    const std::string command = std::string(QUELLITH_WEB_BINARY) + " --replay cut.rec --http-port 0 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Removing the final byte leaves only the last record short, so the viewer must report that
    // record's start offset and full length.
    const std::string offset = std::to_string(read.entries.back().offset);
    EXPECT_EQ(output, "quellith-web: cut.rec: corrupt recording at offset " + offset + ": record of " +
                          std::to_string(read.entries.back().bytes.size()) + " bytes cut short\n");
}

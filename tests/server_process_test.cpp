/*
 * Runs the real server as a child process and checks it only from outside, through its exit
 * status, its printed output and a test client. Each test sets up a work directory and writes the
 * server config with the chosen port before it constructs server_process, because the server reads
 * that config when it starts. One test occupies the port first and expects the server to give up.
 * The other copies the bundled default mod, waits for the engine loop, and then joins, enters
 * gameplay and leaves.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/server_process.h"
#include "support/test_client.h"
#include "support/test_game.h"

using namespace std::chrono_literals;

// Another program already holds the port: the server says so and stops with a failure
// status, so a service manager or a fleet sees it did not start.
TEST(server_process_host, PortTakenEndsTheProcessWithAFailure)
{
    scoped_work_dir dir;
    int holder = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(holder, 0);
    // The zeroed address leaves sin_port at 0, so bind takes a port the system picks, and
    // getsockname reads that number back for the config.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    write_server_config(ntohs(address.sin_port));

    server_process server({});
    ASSERT_TRUE(server.started());
    std::optional<int> status = server.wait_exit(20s);
    // The holder closes only after wait_exit returns, so the port stays taken for the server's
    // whole life.
    close(holder);
    ASSERT_TRUE(status.has_value()) << server.output();
    // WIFEXITED rules out a death by signal, and the exit code must be exactly 1.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_TRUE(
        lines_in_order(server.output(), {"Initializing server...", "Port: " + std::to_string(ntohs(address.sin_port)),
                                         "An error occurred while trying to create an ENet server host."}))
        << server.output();
    // The engine loop line must be absent, so the server stopped before its loop began.
    EXPECT_EQ(server.output().find("Starting Engine Loop..."), std::string::npos);
}

// The real server with the bundled default mod: a client joins, plays and leaves.
TEST(server_process_host, ClientJoinsTheRealServer)
{
    scoped_work_dir dir;
    std::filesystem::create_directories("data/mods/default");
    std::filesystem::copy_file(source_dir() / "data/mods/default/mod.as", "data/mods/default/mod.as");
    const uint16_t port = free_udp_port();
    write_server_config(port);
    server_process server({});
    ASSERT_TRUE(server.started());
    // Connecting only after this line means the host is already listening.
    ASSERT_TRUE(server.wait_for_output("Starting Engine Loop...\n", 20s)) << server.output();

    test_client remote(port);
    ASSERT_TRUE(remote.connected());
    remote.identify("visitor");
    ASSERT_NE(remote.id(), 0);
    // The team and position listings arrive with identification, and the first of each is used in
    // the request below.
    EXPECT_GE(remote.count<team_listing>(), 2u);
    ASSERT_FALSE(remote.all<team_listing>().empty());
    ASSERT_FALSE(remote.all<position_listing>().empty());

    remote.send(request_enter_gameplay_message{remote.all<team_listing>()[0].id, remote.all<position_listing>()[0].id});
    EXPECT_TRUE(remote.pump_until([&] { return remote.count<announce_enter_gameplay_message>() > 0; }, 3000));
    EXPECT_TRUE(remote.pump_until([&] { return remote.count<translation_pack_update_message>() > 0; }, 3000));
    remote.disconnect();
    // The server's own log line confirms it handled the leave, not just the client side.
    EXPECT_TRUE(server.wait_for_output("visitor disconnected.\n", 5s)) << server.output();
}

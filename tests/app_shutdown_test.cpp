#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>

#include <enet/enet.h>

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

// A remote player connected to the server over loopback while the test lives.
class connected_peer {
public:
    explicit connected_peer(uint16_t port)
    {
        enet_initialize();
        host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        if (host) enet_host_connect(host, &address, 2, 0);
    }
    ~connected_peer()
    {
        if (host) enet_host_destroy(host);
        enet_deinitialize();
    }
    connected_peer(const connected_peer&) = delete;
    connected_peer& operator=(const connected_peer&) = delete;

    // Services the connection until it is established; bounded.
    bool connect()
    {
        for (int i = 0; host && i < 500; ++i) {
            ENetEvent event;
            if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) {
                enet_host_flush(host); // the acknowledgement that completes the server's side
                return true;
            }
        }
        return false;
    }

    // Services the connection until the server ends it, for at most `bound`; true when it did.
    bool disconnected_within(std::chrono::milliseconds bound)
    {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (host && std::chrono::steady_clock::now() < until) {
            ENetEvent event;
            const int result = enet_host_service(host, &event, 5);
            if (result > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (result > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT) return true;
        }
        return false;
    }

private:
    ENetHost* host = nullptr;
};

} // namespace

// An operator's Ctrl-C or a service manager's SIGTERM stops a running server cleanly:
// exit status 0, every de-initialisation line, well within a second, with a player connected
// who sees the disconnection within that second.
TEST(shutdown, SignalStopsRunningServerCleanly)
{
    for (int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal_number));
        scoped_work_dir dir;
        const uint16_t port = free_udp_port();
        write_server_config(port);
        server_process server({});
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(server.wait_for_output("Starting Engine Loop...\n===============================\n", 20s))
            << server.output();
        connected_peer player(port);
        ASSERT_TRUE(player.connect());
        ASSERT_TRUE(server.wait_for_output(" has connected.\n", 5s)) << server.output();

        auto signalled = std::chrono::steady_clock::now();
        server.send_signal(signal_number);
        // The player is told at once, not left to notice through its connection's timeout.
        EXPECT_TRUE(player.disconnected_within(1s));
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
TEST(shutdown, SecondSignalEndsProcessAtOnce)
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

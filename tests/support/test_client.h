#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <enet/enet.h>
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/console.h"
#include "net/message_decoder.h"
#include "net/message_send.h"
#include "support/test_game.h"

// The real server host of a test game, listening on a port the system picks, on a
// hand-driven clock: the world state goes out only when a test advances the clock.
class loopback_server {
public:
    loopback_server();
    ~loopback_server();
    loopback_server(const loopback_server&) = delete;
    loopback_server& operator=(const loopback_server&) = delete;

    engine_instance& engine() { return game.engine(); }
    uint16_t port();
    // One network service of the engine loop.
    void tick() { engine().server_tick(); }

    fake_clock clock{0};
    test_game game;
};

// A remote client over loopback with the client-side decoder: what it receives is kept,
// decoded, in arrival order. Every wait is a bounded number of short services, during
// which the server is serviced too.
class test_client {
public:
    // `source`, when given, is the loopback address the client sends from (127.0.0.2 and
    // so on), so a test can have clients at different addresses.
    test_client(loopback_server& server, uint16_t port = 0, const char* source = nullptr);
    // A client of a server in another process, on this machine's port.
    explicit test_client(uint16_t port);
    ~test_client();
    test_client(const test_client&) = delete;
    test_client& operator=(const test_client&) = delete;

    bool connected() const { return is_connected; }
    // The server ended the connection (a kick, a ban, a refusal).
    bool disconnected() const { return was_disconnected; }

    template <class M>
    void send(const M& message)
    {
        send_message(peer, message);
    }
    void send_bytes(const std::vector<uint8_t>& bytes, uint8_t channel = NETWORK_CHANNEL_EVENTS, bool reliable = true);

    // Services both ends `rounds` times (about a millisecond each), keeping what arrives.
    void pump(int rounds = 60);
    // Services only this end: what arrives was sent by the server without any further
    // service of its own.
    void listen(int rounds = 60);
    // Services until `done` holds or the bound runs out; returns `done`'s last answer.
    template <class F>
    bool pump_until(F done, int rounds = 1000)
    {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            pump(1);
        }
        return done();
    }

    // Identifies and waits until the server confirms it (or refuses the build).
    void identify(const std::string& name, int32_t build = 100023, int32_t handedness = 1);
    // The id the server confirmed, 0 before that (kept through clear()).
    int32_t id() const { return confirmed_id; }

    // Type bytes of what arrived on channel 0, and everything decoded.
    std::vector<uint8_t> event_types() const;
    std::vector<server_message> received;
    std::vector<uint8_t> received_channels;
    std::vector<size_t> received_sizes; // whole ENet packets, pad byte included
    void clear();

    template <class M>
    std::vector<M> all() const
    {
        std::vector<M> found;
        for (const server_message& message : received)
            if (const M* typed = std::get_if<M>(&message)) found.push_back(*typed);
        return found;
    }
    template <class M>
    size_t count() const
    {
        return all<M>().size();
    }

    // Ends the connection from this side, as a player leaving would.
    void disconnect();

    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;

private:
    void connect(uint16_t port, const char* source = nullptr);
    void service_once();

    loopback_server* server = nullptr;
    bool is_connected = false;
    bool was_disconnected = false;
    int32_t confirmed_id = 0;
};

// A client of `server` that has identified itself as `name`; with `cleared`, what the
// handshake brought is dropped so a test sees only what follows.
std::unique_ptr<test_client> joined_client(loopback_server& server, const std::string& name, bool cleared);

// Fixtures whose server talks a lot: its console lines are kept out of the way unless the
// test failed.
class quiet_server_test : public ::testing::Test {
protected:
    void SetUp() override { quiet.emplace(); }
    void TearDown() override
    {
        std::string output = console_so_far();
        quiet.reset();
        if (HasFailure()) std::fputs(output.c_str(), stdout);
    }
    // The console's text since the test began or since the last call.
    std::string console_so_far() { return quiet ? quiet->take() : std::string(); }

private:
    std::optional<captured_console> quiet;
};

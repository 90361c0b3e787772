#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "net/client.h"
#include "net/server_host.h"
#include "support/test_client.h"

namespace {

// Peers that hold slots without playing: half-open connects and connections that never
// identify, with the real limits and a real client that must still get in.
class server_slots : public ::testing::Test {
protected:
    loopback_server server;
    engine_instance& engine = server.engine();

    void SetUp() override
    {
        engine.limits = server_limits{};
        engine.server_host->duplicatePeers = static_cast<size_t>(engine.limits.max_connections_per_address);
    }

    // Server peers in any state but disconnected whose address is `source`.
    size_t peers_from(const char* source)
    {
        ENetAddress address{};
        enet_address_set_host_ip(&address, source);
        size_t count = 0;
        for (size_t i = 0; i < engine.server_host->peerCount; ++i) {
            const ENetPeer& peer = engine.server_host->peers[i];
            if (peer.state != ENET_PEER_STATE_DISCONNECTED && peer.address.host == address.host) ++count;
        }
        return count;
    }

    // An honest player from 127.0.0.1 connects and identifies within the bound of its pumps.
    void honest_player_gets_in()
    {
        test_client player(server);
        ASSERT_TRUE(player.connected());
        player.identify("honest");
        EXPECT_NE(player.id(), 0);
        player.disconnect();
    }
};

} // namespace

// Connect requests from one socket that are never acknowledged: ENet keeps each such peer
// until it times out. The address holds only its share of the slots.
TEST_F(server_slots, HalfOpenConnectsFromOneAddressCannotFillTheHost)
{
    ENetAddress bound{};
    enet_address_set_host_ip(&bound, "127.0.0.3");
    ENetHost* attacker = enet_host_create(&bound, SERVER_PEER_COUNT, 2, 0, 0);
    ASSERT_NE(attacker, nullptr);
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = server.port();
    for (size_t i = 0; i < SERVER_PEER_COUNT; ++i) ASSERT_NE(enet_host_connect(attacker, &target, 2, 0), nullptr);
    enet_host_flush(attacker); // the requests go out; the attacker never services again
    for (int i = 0; i < 50; ++i) server.tick();

    EXPECT_EQ(peers_from("127.0.0.3"), static_cast<size_t>(engine.limits.max_connections_per_address));
    honest_player_gets_in();
    enet_host_destroy(attacker);
}

// Connections that complete the handshake and never identify: one address holds its share;
// peers from many addresses that fill every slot are let go at the deadline, with a line.
TEST_F(server_slots, PeersThatNeverIdentifyAreLimitedAndLetGo)
{
    std::vector<std::unique_ptr<test_client>> idle;
    for (int i = 0; i < 5; ++i) idle.push_back(std::make_unique<test_client>(server, 0, "127.0.0.4"));
    size_t connected = 0;
    for (const auto& peer : idle) connected += peer->connected() ? 1 : 0;
    EXPECT_EQ(connected, static_cast<size_t>(engine.limits.max_connections_per_address));
    honest_player_gets_in();
    for (const auto& peer : idle)
        if (peer->connected()) peer->disconnect();
    idle.clear();

    // Every slot held by an idle peer, four from each of eight addresses.
    const std::vector<std::string> sources = {"127.0.0.10", "127.0.0.11", "127.0.0.12", "127.0.0.13",
                                              "127.0.0.14", "127.0.0.15", "127.0.0.16", "127.0.0.17"};
    for (const std::string& source : sources)
        for (int i = 0; i < engine.limits.max_connections_per_address; ++i)
            idle.push_back(std::make_unique<test_client>(server, 0, source.c_str()));
    for (const auto& peer : idle) ASSERT_TRUE(peer->connected());
    // The server sees a connection once the client's acknowledgement has arrived.
    for (const auto& peer : idle) peer->pump(2);
    ASSERT_EQ(engine.unidentified_peers.size(), SERVER_PEER_COUNT);

    captured_console out;
    server.clock.advance(SERVER_IDENTIFICATION_DEADLINE_MS - 1);
    server.tick();
    EXPECT_FALSE(idle[0]->pump_until([&] { return idle[0]->disconnected(); }, 50));
    server.clock.advance(1);
    for (const auto& peer : idle) EXPECT_TRUE(peer->pump_until([&] { return peer->disconnected(); }));
    const std::string output = out.take();
    if (HasFailure()) std::fputs(output.c_str(), stdout); // the failures above went into the capture

    ENetAddress local{};
    ASSERT_EQ(enet_socket_get_address(idle[0]->host->socket, &local), 0);
    const std::string first = peer_address_text(local) + " did not identify in time; disconnecting.\n";
    EXPECT_NE(output.find(first), std::string::npos) << output;
    honest_player_gets_in();
}

// A client that identifies in time stays, however long it plays.
TEST_F(server_slots, IdentifiedClientsHaveNoDeadline)
{
    auto player = joined_client(server, "player", true);
    server.clock.advance(SERVER_IDENTIFICATION_DEADLINE_MS * 3);
    player->pump(40);
    EXPECT_FALSE(player->disconnected());
    EXPECT_TRUE(engine.unidentified_peers.empty());
}

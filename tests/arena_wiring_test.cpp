/*
 * Checks what the server sends clients when active objects are created and unloaded, over a
 * loopback network. arena_wiring points the engine's server host at the loopback server for each
 * test and clears every client's peer before teardown. A client receives messages only once it is
 * in network_clients. Creating a puck then sends a reliable listing on channel 0, and unloading it
 * sends a reliable remove message with the same id.
 */
#include <gtest/gtest.h>

#include <variant>

#include "net/client.h"
#include "net/message_decoder.h"
#include "objects/active_object.h"
#include "support/net_loopback.h"
#include "support/test_game.h"

// Clients hear of active objects as they come and go.

namespace {

class arena_wiring : public net_loopback {
protected:
    test_game fixture;
    engine_instance& engine = fixture.engine();

    void SetUp() override
    {
        net_loopback::SetUp();
        // The engine sends through server_host, so it must point at the loopback server before any
        // object is made.
        engine.server_host = server;
    }

    void TearDown() override
    {
        engine.server_host = nullptr;
        // Peers are cleared before the loopback shuts down, so no client is left pointing at the
        // closed peer.
        for (client* participant : engine.clients) participant->peer = nullptr;
        net_loopback::TearDown();
    }

    client* connect_client()
    {
        client* person = engine.create_client();
        person->peer = server_peer;
        // Adding the client to network_clients is what makes it receive, since the next test shows
        // a peer alone is not enough.
        engine.network_clients.push_back(person);
        return person;
    }

    server_message decode(received_message& message)
    {
        network_packet packet;
        // The received bytes are copied into a packet because decode_server_message reads from a
        // network_packet.
        packet.append(message.data.data(), message.data.size());
        return decode_server_message(packet);
    }
};

TEST_F(arena_wiring, NewPuckIsListedAndItsRemovalAnnounced)
{
    connect_client();
    active_object* puck = engine.create_active_puck(1, 2, 3, 2, 2.9f, 0.02f);
    const int32_t id = puck->id;
    std::optional<received_message> listed = next_received();
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->reliable);
    EXPECT_EQ(listed->channel, 0);
    server_message decoded = decode(*listed);
    ASSERT_TRUE(std::holds_alternative<active_object_listing>(decoded));
    // A 2.9 argument still lists as 2 here, as in the game object listing test.
    const auto& listing = std::get<active_object_listing>(decoded);
    EXPECT_EQ(listing.id, id);
    EXPECT_EQ(listing.type, ACTIVE_OBJECT_TYPE_PUCK);
    EXPECT_EQ(listing.length, 2);
    EXPECT_EQ(listing.radius, 2);
    EXPECT_EQ(listing.mass, 0.02f);
    EXPECT_EQ(listing.position, (network_vector3{1, 2, 3}));

    puck->unload();
    std::optional<received_message> removed = next_received();
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->reliable);
    server_message gone = decode(*removed);
    ASSERT_TRUE(std::holds_alternative<active_object_remove_message>(gone));
    EXPECT_EQ(std::get<active_object_remove_message>(gone).active_object_id, id);
}

TEST_F(arena_wiring, WithoutConnectedClientsNothingIsSent)
{
    client* known = engine.create_client(); // a record with a peer, but not connected over the network
    known->peer = server_peer;
    active_object* puck = engine.create_active_puck(0, 2, 0, 2, 2, 0.02f);
    puck->unload();
    // Waiting 50 and still receiving nothing shows that neither the listing nor the removal went
    // out.
    EXPECT_FALSE(next_received(50));
}

} // namespace

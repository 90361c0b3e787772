/*
 * Tests how outgoing messages are framed and routed. Messages go over the loopback ENet pair of
 * the net_loopback fixture: send_message puts a message on server_peer and next_received returns
 * what arrived, with its channel and delivery. Other tests check the engine-level helpers, which
 * find their peers through engine.server_host or each client's peer and send nothing when there is
 * none.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/team.h"
#include "net/client.h"
#include "net/message_send.h"
#include "net/messages.h"
#include "support/net_loopback.h"
#include "support/test_game.h"

namespace {

using bytes = std::vector<uint8_t>;

} // namespace

TEST_F(net_loopback, OneMessageIsOnePacketWithOnePadByte)
{
    // The explicit channel 0 and reliable flag are the ones the receiver sees.
    ASSERT_TRUE(send_message(server_peer, build_message(score_update_message{2, 3}), 0, true));
    std::optional<received_message> got = next_received();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data, (bytes{73, 0, 0, 0, 2, 0, 0, 0, 3, 0}));
    EXPECT_EQ(got->channel, 0);
    EXPECT_TRUE(got->reliable);
}

TEST_F(net_loopback, CatalogueChoosesChannelAndDelivery)
{
    // With no channel or delivery given, send_message takes them from the message's catalogue
    // entry: this one goes unreliable on channel 1, while the new-game announcement below goes
    // reliable on channel 0.
    ASSERT_TRUE(send_message(server_peer, translation_pack_update_message{5, {}, {}}));
    std::optional<received_message> world = next_received();
    ASSERT_TRUE(world);
    EXPECT_EQ(world->data, (bytes{45, 0, 0, 0, 5, 148, 0}));
    EXPECT_EQ(world->channel, 1);
    EXPECT_FALSE(world->reliable);

    ASSERT_TRUE(send_message(server_peer, announce_new_game_message{}));
    std::optional<received_message> new_game = next_received();
    ASSERT_TRUE(new_game);
    EXPECT_EQ(new_game->data, (bytes{54, 0}));
    EXPECT_EQ(new_game->channel, 0);
    EXPECT_TRUE(new_game->reliable);
}

TEST_F(net_loopback, ScoreChangesReachEveryPeerOfTheEngine)
{
    test_game fixture;
    engine_instance& engine = fixture.engine();
    team* home = engine.create_team();
    // set_score() sends through engine.server_host, which is set only for this call and reset to
    // null so the test_game never keeps the fixture's host after the test.
    engine.server_host = server;
    home->set_score(4);
    engine.server_host = nullptr;

    std::optional<received_message> got = next_received();
    ASSERT_TRUE(got);
    // The team id is written as one byte, which holds while the id is below 256.
    EXPECT_EQ(got->data, (bytes{73, 0, 0, 0, static_cast<uint8_t>(home->id), 0, 0, 0, 4, 0}));
    EXPECT_EQ(home->score, 4);
}

TEST_F(net_loopback, EachClientWithAPeerGetsItsOwnSend)
{
    test_game fixture;
    engine_instance& engine = fixture.engine();
    client* person = engine.create_client();
    person->peer = server_peer;
    engine.create_client(); // a bot's record: no peer, nothing to send to
    send_to_each_client(engine, active_object_remove_message{12});
    person->peer = nullptr;

    std::optional<received_message> got = next_received();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data, (bytes{30, 0, 0, 0, 12, 0}));
    // The client without a peer was skipped, so a second receive finds nothing.
    EXPECT_FALSE(next_received()) << "exactly one send for the one peer";
}

TEST(net_framing, NothingIsSentWithoutAHostOrPeer)
{
    test_game fixture;
    engine_instance& engine = fixture.engine();
    ASSERT_EQ(engine.server_host, nullptr);
    team* home = engine.create_team();
    home->set_score(2); // the server has no host yet: the score still changes
    EXPECT_EQ(home->score, 2);
    broadcast_message(engine, announce_new_game_message{});
    EXPECT_FALSE(send_message(nullptr, announce_new_game_message{}));
}

TEST(net_framing, ReceivedPacketIsCopiedWhole)
{
    const uint8_t wire[] = {64, 30, 0};
    ENetPacket* incoming = enet_packet_create(wire, sizeof wire, ENET_PACKET_FLAG_RELIABLE);
    network_packet packet = packet_from_enet(incoming);
    // The ENet packet is destroyed before the check, so equal bytes show that packet_from_enet
    // copied the data rather than pointing into it.
    enet_packet_destroy(incoming);
    EXPECT_EQ(packet.data, (bytes{64, 30, 0}));
    EXPECT_EQ(packet_from_enet(nullptr).getDataSize(), 0u);
}

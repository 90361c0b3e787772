/*
 * Checks that engine events reach connected clients over a loopback network. The fixture gives the
 * engine the loopback's listening host and attaches clients to its server peer. The tests read
 * what arrives with next_received or received_types. Statistic changes, processed game actions and
 * new games must each send their message, and nothing is sent when no network client is
 * registered.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/console.h"
#include "common/constants.h"
#include "engine/game_action.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "net/message_decoder.h"
#include "support/net_loopback.h"
#include "support/test_game.h"

namespace {

using bytes = std::vector<uint8_t>;

// A server-mode game whose engine broadcasts through the loopback's listening host, with
// one connected network client holding `statistics` values.
class net_wiring : public net_loopback {
protected:
    // The host is set after the loopback is up, so broadcasts have somewhere to go.
    void SetUp() override
    {
        net_loopback::SetUp();
        engine().server_host = server;
    }

    // The engine's pointers to the host and peers are cleared before the loopback tears them down,
    // so no client is left pointing at a destroyed peer.
    void TearDown() override
    {
        engine().server_host = nullptr;
        for (client* participant : engine().clients) participant->peer = nullptr;
        net_loopback::TearDown();
    }

    engine_instance& engine() { return fixture.engine(); }

    // Creates the statistics first, then the client, which gets the loopback's server peer and is
    // registered as a network client. The number of statistics sets how many values each update
    // carries.
    client* connect_client(int statistics)
    {
        for (int i = 0; i < statistics; ++i) engine().create_statistic();
        client* person = engine().create_client();
        person->peer = server_peer;
        engine().network_clients.push_back(person);
        return person;
    }

    test_game fixture;
};

} // namespace

TEST_F(net_wiring, StatisticChangeBroadcastsTheClientsValues)
{
    client* person = connect_client(2);
    captured_console out;
    person->set_stat(1, 1.5f);
    // The console line reports how many statistic values the broadcast carries.
    EXPECT_EQ(out.take(), "2 SIZE STATS SENT\n");
    std::optional<received_message> got = next_received();
    ASSERT_TRUE(got);
    // Two values follow the count: 0 for the unchanged first slot and 1.5f as 00 00 C0 3F. The
    // last 0 is the trailing pad byte.
    EXPECT_EQ(got->data,
              (bytes{72, 0, 0, 0, static_cast<uint8_t>(person->id), 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0xC0, 0x3F, 0}));

    person->set_stat(2, 1.0f); // out of range: nothing changes, nothing is sent
    EXPECT_FALSE(next_received(50));
}

TEST_F(net_wiring, StatisticChangeWithoutNetworkClientsSendsNothing)
{
    // This client is never added to network_clients, and it is created before the statistic, so
    // its one value slot is assigned by hand.
    client* bot_record = engine().create_client();
    engine().create_statistic();
    bot_record->stats.assign(1, 0.0f);
    bot_record->set_stat(0, 3.0f);
    EXPECT_EQ(bot_record->get_stat(0), 3.0f);
    EXPECT_FALSE(next_received(50));
}

TEST_F(net_wiring, ProcessedGameActionIsBroadcast)
{
    game_action* action = engine().create_game_action();
    action->type = GAME_ACTION_TYPE_STATE_CHANGE;
    action->sub_type = GAME_STATE_PAUSE;
    action->values[0] = 7;
    engine().game_actions.push_back(action);
    int32_t id = action->id;
    // Processing the queued action both applies the state change and broadcasts it under the
    // action's own id.
    engine().loop_game_actions();

    std::optional<received_message> got = next_received();
    ASSERT_TRUE(got);
    network_packet packet;
    packet.append(got->data.data(), got->data.size());
    server_message decoded = decode_server_message(packet);
    ASSERT_TRUE(std::holds_alternative<game_action_message>(decoded));
    EXPECT_EQ(std::get<game_action_message>(decoded),
              (game_action_message{id, GAME_ACTION_TYPE_STATE_CHANGE, GAME_STATE_PAUSE, {7, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(engine().game_state, GAME_STATE_PAUSE);
}

TEST_F(net_wiring, NewGameClearsStatisticsThenAnnouncesItself)
{
    // Three statistics mean three per-value updates before the announcement of type 54.
    connect_client(3);
    captured_console out;
    engine().start_game();
    out.take();
    // One statistic update per value cleared, then the announcement.
    EXPECT_EQ(received_types(), (bytes{72, 72, 72, 54}));
}

TEST_F(net_wiring, NewGameWithoutNetworkClientsIsNotAnnounced)
{
    captured_console out;
    engine().start_game();
    out.take();
    EXPECT_EQ(received_types(), bytes{});
}

/*
 * Tests server-side bots. create_bot makes a client record with no network peer, flagged is_bot
 * and pointing back to its bot, and puts it into gameplay at once when given a team and a
 * position. A networked watcher checks which announcements a bot causes. process_client_after_pass
 * places a bot that is not playing: at its requested slot if it has one, otherwise at the emptier
 * team's first free position, or nowhere if no team has room. Other tests drive perform_bot's
 * steering, run the physics loop to see a bot skate toward centre ice, call the bot functions from
 * a mod script, and check that removal, unloading and deinitialize leave no bots or client
 * records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "engine/position.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/bot.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "physics/physics_object.h"
#include "scripting/scripting_instance.h"
#include "support/test_client.h"

namespace {

using bytes = std::vector<uint8_t>;

class server_bots : public quiet_server_test {
protected:
    loopback_server server;
    engine_instance& engine = server.engine();

    std::unique_ptr<test_client> joined(const std::string& name) { return joined_client(server, name, true); }

    // The tests treat team and position id 1 as teams[0] and positions[0], so ids follow creation
    // order starting at 1.
    void add_teams(int teams, int positions)
    {
        for (int i = 0; i < teams; ++i) engine.create_team()->name = L"Team " + std::to_wstring(i + 1);
        for (int i = 0; i < positions; ++i) engine.create_position()->name = L"Spot " + std::to_wstring(i + 1);
    }

    // A spectating client record put straight into gameplay.
    client* playing(int32_t team_id, int32_t position_id)
    {
        // A plain client record with no peer; handle_enter_gameplay seats it directly by ids, with
        // no request message involved.
        client* participant = engine.create_client();
        engine.handle_enter_gameplay(participant, team_id, position_id);
        EXPECT_NE(participant->_player, nullptr);
        return participant;
    }
};

} // namespace

TEST_F(server_bots, CreatedBotJoinsAtOnceAndIsAnnounced)
{
    add_teams(2, 2);
    auto watcher = joined("watcher");
    // Discards earlier output, so the next read holds only what create_bot printed.
    console_so_far();
    bot* created = engine.create_bot("Robo", engine.teams[1], engine.positions[0]);
    std::string output = console_so_far();
    EXPECT_NE(output.find("Trying to join Team 2 / Spot 1\n"), std::string::npos) << output;

    ASSERT_NE(created->_client, nullptr);
    client* record = created->_client;
    EXPECT_TRUE(record->is_bot);
    EXPECT_EQ(record->bot_ref, created);
    EXPECT_EQ(record->name, "Robo");
    EXPECT_EQ(record->peer, nullptr);
    EXPECT_EQ(engine.bots, std::vector<bot*>{created});
    // Only the watcher is counted here.
    EXPECT_EQ(engine.network_clients.size(), 1u); // bots never join the network list
    ASSERT_NE(record->_player, nullptr);
    EXPECT_EQ(record->_team, engine.teams[1]);

    watcher->pump(20);
    // The order matters: event_types keeps arrival order, and the watcher hears the gameplay
    // announcement before the connection.
    EXPECT_EQ(watcher->event_types(),
              (bytes{NETWORK_MESSAGE_TYPE_ANNOUNCE_ENTER_GAMEPLAY, NETWORK_MESSAGE_TYPE_CLIENT_CONNECTED}));
    EXPECT_EQ(watcher->all<client_connected_message>()[0], (client_connected_message{record->id, "Robo"}));
}

TEST_F(server_bots, RemovalAnnouncesOnlyAPlayingBot)
{
    add_teams(1, 1);
    auto watcher = joined("watcher");
    bot* first = engine.create_bot("First", engine.teams[0], engine.positions[0]);
    // With no team or position the bot is created spectating.
    bot* second = engine.create_bot("Second", nullptr, nullptr); // asks for nothing: spectates until a pass
    const int32_t first_id = first->_client->id;
    const int32_t second_id = second->_client->id;
    ASSERT_EQ(second->_client->_player, nullptr);
    watcher->pump(20);
    // Clears the creation announcements so only what removal sends is counted.
    watcher->clear();

    engine.remove_bot(second);
    watcher->pump(20);
    // Removing a spectating bot sends the watcher nothing at all, not even a disconnection.
    EXPECT_EQ(watcher->event_types(), bytes{});
    EXPECT_EQ(engine.get_client_by_id(second_id), nullptr);

    engine.remove_bot(first);
    watcher->pump(20);
    EXPECT_EQ(watcher->event_types(),
              (bytes{NETWORK_MESSAGE_TYPE_ANNOUNCE_LEAVE_GAMEPLAY, NETWORK_MESSAGE_TYPE_CLIENT_DISCONNECTED}));
    EXPECT_EQ(engine.get_client_by_id(first_id), nullptr);
    EXPECT_TRUE(engine.bots.empty());
    EXPECT_TRUE(engine.players.empty());
}

TEST_F(server_bots, RemoveAllBotsEmptiesTheList)
{
    add_teams(2, 2);
    for (int i = 0; i < 3; ++i) engine.create_bot("Bot", engine.teams[i % 2], engine.positions[0]);
    engine.remove_all_bots();
    EXPECT_TRUE(engine.bots.empty());
    // The bots' client records go with them; no network client joined in this test.
    EXPECT_TRUE(engine.clients.empty());
    EXPECT_TRUE(engine.players.empty());
}

TEST_F(server_bots, UnassignedBotJoinsTheEmptierTeamAtItsFirstFreePosition)
{
    // Team 1 ends with two players at positions 1 and 2, and team 2 with three. The roamer goes to
    // team 1 as the emptier, and its first free position there is position 3, which is
    // positions[2].
    add_teams(2, 5);
    playing(1, 1);
    playing(1, 2);
    playing(2, 1);
    playing(2, 2);
    playing(2, 3);
    ASSERT_EQ(engine.teams[0]->players.size(), 2u);
    bot* roaming = engine.create_bot("Roamer", nullptr, nullptr);
    ASSERT_EQ(roaming->_client->_player, nullptr);

    engine.process_client_after_pass(roaming->_client);
    ASSERT_NE(roaming->_client->_player, nullptr);
    EXPECT_EQ(roaming->_client->_team, engine.teams[0]);
    EXPECT_EQ(roaming->_client->_position, engine.positions[2]);
}

TEST_F(server_bots, NoTeamWithRoomMeansNoJoin)
{
    // One position per team, taken on both teams, so neither has room.
    add_teams(2, 1);
    playing(1, 1);
    playing(2, 1);
    bot* roaming = engine.create_bot("Roamer", nullptr, nullptr);
    engine.process_client_after_pass(roaming->_client);
    EXPECT_EQ(roaming->_client->_player, nullptr);
}

TEST_F(server_bots, BotRejoinsItsSlotAndSurvivesItsTeamBeingUnloaded)
{
    add_teams(1, 1);
    bot* robo = engine.create_bot("Robo", engine.teams[0], engine.positions[0]);
    client* record = robo->_client;
    // Leaving the team removes the player but keeps the bot's requested team and position, so the
    // next pass seats it again.
    engine.handle_leave_team(record);
    ASSERT_EQ(record->_player, nullptr);
    engine.process_client_after_pass(record);
    EXPECT_NE(record->_player, nullptr);

    // The mod's records go (a reload); the bot's requested team and position with them.
    engine.unload_mod();
    EXPECT_EQ(record->_player, nullptr);
    engine.process_client_after_pass(record); // nothing to join, nothing followed
    EXPECT_EQ(robo->_team, nullptr);
    EXPECT_EQ(robo->_position, nullptr);
    EXPECT_EQ(record->_player, nullptr);

    // New records: it joins wherever there is room.
    add_teams(1, 1);
    // With its requests cleared the bot takes the unassigned path and joins the new team.
    engine.process_client_after_pass(record);
    EXPECT_NE(record->_player, nullptr);

    // An eliminated bot stays out.
    engine.handle_leave_team(record);
    // Elimination keeps the pass from seating the bot again.
    record->eliminate();
    engine.process_client_after_pass(record);
    EXPECT_EQ(record->_player, nullptr);
}

TEST_F(server_bots, SteersForCentreIceWithADeadBand)
{
    add_teams(1, 1);
    struct steering_case {
        float x, z;
        float yaw; // radians about +y; 0 faces +z
        uint8_t expected;
    };
    // Target angle atan2(-x, -z) in degrees against the heading, 15 degrees dead band.
    const steering_case cases[] = {
        {0, -100, 0, TURNING_STATE_NONE},       // straight ahead
        {50, -100, 0, TURNING_STATE_LEFT},      // about -26.6 degrees
        {-50, -100, 0, TURNING_STATE_RIGHT},    // about +26.6 degrees
        {-26.0f, -100, 0, TURNING_STATE_NONE},  // about +14.6: inside the band
        {-28.0f, -100, 0, TURNING_STATE_RIGHT}, // about +15.6: outside
    };
    for (const steering_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        player* skater = engine.create_player();
        skater->initialize(c.x, 10, c.z, c.yaw);
        // 99 is no turning state, so each case proves perform_bot wrote one.
        skater->turning_state = 99;
        // In every case the bot skates forward without leg action; only the turn depends on the
        // angle.
        skater->perform_bot();
        EXPECT_EQ(skater->turning_state, c.expected);
        EXPECT_EQ(skater->movement_state, MOVEMENT_STATE_FORWARD);
        EXPECT_EQ(skater->leg_state, LEG_STATE_NONE);
        skater->unload();
    }
}

TEST_F(server_bots, BotSkatesTowardCentreIce)
{
    add_teams(1, 1);
    physics_instance& physics = *server.game.instance().physics;
    // A ground plane at y = 0 in the ground group and space is the ice the bot skates on.
    physics_object* ice = physics.create_plane(0, 1, 0, 0);
    ice->collision_group = COLLISION_GROUP_GROUND;
    ice->set_space(physics.space_ground);
    // Beside centre ice facing along +z: skating straight on would only take it further away.
    engine.teams[0]->spawn_x = 40;
    engine.teams[0]->spawn_z = 0;
    bot* robo = engine.create_bot("Robo", engine.teams[0], engine.positions[0]);
    player* skater = robo->_client->_player;
    ASSERT_NE(skater, nullptr);
    // Horizontal distance only, ignoring height.
    auto distance = [&] {
        const dReal* at = dBodyGetPosition(skater->lower_body->body);
        return std::hypot(at[0], at[2]);
    };
    // It turns toward the centre and skates through it (nothing stops it there).
    double closest = distance();
    // 700 ticks of 8 ms is 5.6 seconds of play, and the nearest distance reached is kept.
    for (int i = 0; i < 700; ++i) {
        server.clock.advance(8);
        engine.loop_processing();
        closest = std::min(closest, distance());
    }
    EXPECT_LT(closest, 10.0);
}

TEST(server_bots_script, ModsAddAndRemoveBots)
{
    scoped_work_dir dir;
    test_game world;
    engine_instance& engine = world.engine();
    // The script keeps a handle only to the first bot; the second is reached only through
    // remove_all_bots.
    dir.write_mod("bots", R"(
bot@ kept;
void _initialize()
{
    team@ home = _engine.create_team();
    position@ centre = _engine.create_position();
    @kept = _engine.create_bot("Scripted", home, centre);
    _engine.create_bot("Second", home, centre);
}
void drop_one() { _engine.remove_bot(kept); }
void drop_again() { _engine.remove_bot(kept); }
void drop_all() { _engine.remove_all_bots(); }
)");
    scripting_instance& host = *world.instance().scripting;
    captured_console out;
    ASSERT_TRUE(host.load_script("data/mods/bots/mod.as"));
    // _initialize is run explicitly after loading; it creates both bots, and the first is seated
    // at once.
    host.run_void_function("void _initialize()");
    ASSERT_EQ(engine.bots.size(), 2u);
    EXPECT_EQ(engine.bots[0]->_client->name, "Scripted");
    EXPECT_NE(engine.bots[0]->_client->_player, nullptr);

    host.run_void_function("void drop_one()");
    EXPECT_EQ(engine.bots.size(), 1u);
    // The script still holds the removed bot's handle: removing it again does nothing.
    host.run_void_function("void drop_again()");
    EXPECT_EQ(engine.bots.size(), 1u);
    host.run_void_function("void drop_all()");
    // Discards whatever the script calls printed.
    out.take();
    EXPECT_TRUE(engine.bots.empty());
    EXPECT_TRUE(engine.clients.empty());
}

TEST_F(server_bots, EngineShutdownReleasesEveryBot)
{
    add_teams(2, 1);
    engine.create_bot("Left behind", engine.teams[0], engine.positions[0]);
    engine.create_bot("Spectating", nullptr, nullptr);
    // Releases the playing and the spectating bot alike, with their client records.
    engine.deinitialize();
    EXPECT_TRUE(engine.bots.empty());
    EXPECT_TRUE(engine.clients.empty());
}

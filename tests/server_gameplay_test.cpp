/*
 * Covers a client's path from spectator to skater and back: entry requests, refusals for taken or
 * unknown slots, leaving, elimination, the spawn point a skater gets, and the controls an input
 * message sets. The fixture builds two teams and two positions and lets clients join over
 * loopback. The request helper sends an entry request, pumps the asker and then the named other
 * clients, so announcements have arrived before the checks run. Some tests drive the game loop
 * directly by advancing the server clock by 8 and calling loop_processing, which is where physics
 * runs and elimination takes effect.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <memory>
#include <string>
#include <vector>

#include "engine/position.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "physics/physics_object.h"
#include "support/test_client.h"

namespace {

using bytes = std::vector<uint8_t>;

// A server with two teams of two positions and clients that have joined over loopback.
class server_gameplay : public quiet_server_test {
protected:
    loopback_server server;
    engine_instance& engine = server.engine();

    void SetUp() override
    {
        // The teams and positions get ids 1 and 2, the numbers the tests request; 0 and 7 name
        // nothing.
        for (int i = 0; i < 2; ++i) engine.create_team();
        for (int i = 0; i < 2; ++i) engine.create_position();
        quiet_server_test::SetUp();
    }

    std::unique_ptr<test_client> joined(const std::string& name) { return joined_client(server, name, true); }

    // Looks up the server-side record for a remote client by the id it was given.
    client* record_of(const test_client& remote) { return engine.get_client_by_id(remote.id()); }

    // Asks to enter and services until the server has answered everybody.
    void request(test_client& remote, int32_t team_id, int32_t position_id, std::vector<test_client*> others = {})
    {
        // The asker is pumped before the others, so the server has handled the request before they
        // read its broadcasts.
        remote.send(request_enter_gameplay_message{team_id, position_id});
        remote.pump(40);
        for (test_client* other : others) other->pump(10);
    }
};

std::wstring taken_notice(const std::string& name)
{
    // The same text every client hears when a slot is refused because it is taken.
    return std::wstring(name.begin(), name.end()) + L" - That team / position is taken";
}

} // namespace

TEST_F(server_gameplay, EntryToAFreeSlotIsAnnouncedToEverybody)
{
    auto alice = joined("alice");
    auto bruno = joined("bruno");
    // Bruno is pumped as well, so the announcement can be checked on a client that did not ask.
    request(*alice, 2, 1, {bruno.get()});
    client* record = record_of(*alice);
    ASSERT_NE(record->_player, nullptr);
    EXPECT_EQ(record->_team, engine.get_team_by_id(2));
    EXPECT_EQ(record->_position, engine.get_position_by_id(1));
    // The announcement carries the client id, the new player's id, then the team and position ids.
    const announce_enter_gameplay_message expected{record->id, record->_player->id, 2, 1};
    for (test_client* remote : {alice.get(), bruno.get()}) {
        ASSERT_EQ(remote->all<announce_enter_gameplay_message>().size(), 1u);
        EXPECT_EQ(remote->all<announce_enter_gameplay_message>()[0], expected);
    }
}

TEST_F(server_gameplay, TakenSlotsAndUnknownIdsChangeNothing)
{
    auto alice = joined("alice");
    auto bruno = joined("bruno");
    // Alice holds team 1, position 1 before any row runs, so the rows test refusals against an
    // occupied slot.
    request(*alice, 1, 1);
    alice->clear();
    player* alices = record_of(*alice)->_player;
    ASSERT_NE(alices, nullptr);

    struct entry_case {
        const char* why;
        test_client* asker;
        int32_t team_id;
        int32_t position_id;
        std::vector<std::wstring> notices; // what everybody hears
    };
    // Only a taken slot produces a notice, even when the asker holds that slot itself. A client
    // already playing is refused silently, even for a free slot, and zero or unknown ids are
    // refused silently too.
    const entry_case cases[] = {
        {"another's slot", bruno.get(), 1, 1, {taken_notice("bruno")}},
        {"its own slot", alice.get(), 1, 1, {taken_notice("alice")}},
        {"a free slot while playing", alice.get(), 2, 2, {}},
        {"team id 0", bruno.get(), 0, 1, {}},
        {"position id 0", bruno.get(), 1, 0, {}},
        {"no such team", bruno.get(), 7, 1, {}},
        {"no such position", bruno.get(), 1, 7, {}},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(c.why);
        alice->clear();
        bruno->clear();
        request(*c.asker, c.team_id, c.position_id, {alice.get(), bruno.get()});
        std::vector<std::wstring> heard;
        for (const chat_to_client_message& message : alice->all<chat_to_client_message>()) {
            EXPECT_EQ(message.sender_id, 0);
            EXPECT_EQ(message.kind, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NOTICE);
            heard.push_back(message.text);
        }
        // Whatever the row, nothing may change: no announcement, Bruno stays a spectator, Alice
        // keeps the same player object, and only one player exists.
        EXPECT_EQ(heard, c.notices);
        EXPECT_EQ(alice->count<announce_enter_gameplay_message>(), 0u);
        EXPECT_EQ(record_of(*bruno)->_player, nullptr);
        EXPECT_EQ(record_of(*alice)->_player, alices);
        EXPECT_EQ(engine.players.size(), 1u);
    }
}

TEST_F(server_gameplay, LeavingIsAnnouncedAndClearsTheSlot)
{
    auto alice = joined("alice");
    request(*alice, 1, 2);
    alice->clear();
    alice->send(request_leave_gameplay_message{});
    alice->pump(40);
    client* record = record_of(*alice);
    EXPECT_EQ(record->_player, nullptr);
    EXPECT_EQ(record->_team, nullptr);
    EXPECT_EQ(record->_position, nullptr);
    // Leaving removes the player from the engine's list and from its team's list, as well as
    // clearing the record's three links.
    EXPECT_TRUE(engine.players.empty());
    EXPECT_TRUE(engine.get_team_by_id(1)->players.empty());
    EXPECT_EQ(alice->all<announce_leave_gameplay_message>(),
              std::vector<announce_leave_gameplay_message>{{record->id}});

    // Leaving again, as a spectator, sends nothing.
    alice->clear();
    alice->send(request_leave_gameplay_message{});
    alice->pump(40);
    EXPECT_EQ(alice->event_types(), bytes{});
}

TEST_F(server_gameplay, SkaterSpawnsAtTheTeamsSpawnOffsetByThePosition)
{
    // Team 1 spawns at (10, 1, 5); position 2 adds a spawn distance of 2.
    team* side = engine.get_team_by_id(1);
    side->spawn_x = 10;
    side->spawn_y = 1;
    side->spawn_z = 5;
    position* place = engine.get_position_by_id(2);
    place->spawn_distance = 2;
    auto alice = joined("alice");
    request(*alice, 1, 2);
    player* skater = record_of(*alice)->_player;
    ASSERT_NE(skater, nullptr);
    // With the yaw and angle left as created, the distance lands on z: 5 + 2 = 7, while x and y
    // stay at the team's values.
    EXPECT_FLOAT_EQ(skater->spawn_x, 10);
    EXPECT_FLOAT_EQ(skater->spawn_y, 1);
    EXPECT_FLOAT_EQ(skater->spawn_z, 7);
    EXPECT_FLOAT_EQ(skater->handedness, 1.0f);
    EXPECT_EQ(skater->_client, record_of(*alice));
    // The team's player list must hold exactly this one skater.
    EXPECT_EQ(side->players, std::vector<player*>{skater});

    // A quarter turn of the team and of the position: along x, and the skater faces the team's yaw.
    side->spawn_yaw = 1.5707964f;
    place->spawn_angle = 0;
    auto bruno = joined("bruno");
    request(*bruno, 1, 1);
    player* other = record_of(*bruno)->_player;
    ASSERT_NE(other, nullptr);
    // Position 1 keeps its created settings, so Bruno's skater must sit at the team's point within
    // float error after the rotation.
    EXPECT_NEAR(other->spawn_x, 10, 1e-5);
    EXPECT_NEAR(other->spawn_z, 5, 1e-5);
    // The skater faces the team's yaw.
    EXPECT_FLOAT_EQ(other->spawn_yaw, 1.5707964f);
}

TEST_F(server_gameplay, InputMessagesSetTheSkatersControls)
{
    auto alice = joined("alice");
    request(*alice, 1, 1);
    player* skater = record_of(*alice)->_player;
    ASSERT_NE(skater, nullptr);

    // Only the fields set below change the skater; the checks read each one back.
    client_user_update_message input;
    input.leg_state = LEG_STATE_CROUCH;
    input.movement_state = MOVEMENT_STATE_FORWARD;
    input.turning_state = TURNING_STATE_LEFT;
    input.blade_angle = 0.5f;
    // Each rotation is a pair: the first value goes to pitch, the second to yaw.
    input.stick_rotation = {{0.25f, -0.75f}};
    input.body_rotation = {{0.125f, 0.375f}};
    alice->send(input);
    alice->pump(40);
    EXPECT_EQ(skater->leg_state, LEG_STATE_CROUCH);
    EXPECT_EQ(skater->movement_state, MOVEMENT_STATE_FORWARD);
    EXPECT_EQ(skater->turning_state, TURNING_STATE_LEFT);
    EXPECT_EQ(skater->blade_angle, 0.5f);
    EXPECT_EQ(skater->stick_pitch, 0.25f);
    EXPECT_EQ(skater->stick_yaw, -0.75f);
    EXPECT_EQ(skater->body_pitch, 0.125f);
    EXPECT_EQ(skater->body_yaw, 0.375f);

    // Only what a message carries changes; a pair cut by the end of the data is dropped
    // whole while the values before it apply.
    alice->send_bytes({NETWORK_MESSAGE_TYPE_CLIENT_USER_UPDATE, NETWORK_DATA_TYPE_PLAYER_LEG_STATE, LEG_STATE_JUMP,
                       NETWORK_DATA_TYPE_PLAYER_STICK_ROTATION, 0, 0, 0x80, 0x3F});
    alice->pump(40);
    EXPECT_EQ(skater->leg_state, LEG_STATE_JUMP);
    EXPECT_EQ(skater->movement_state, MOVEMENT_STATE_FORWARD);
    EXPECT_EQ(skater->stick_pitch, 0.25f);
    EXPECT_EQ(skater->stick_yaw, -0.75f);
}

TEST_F(server_gameplay, ForwardInputMovesTheSkaterOnTheIce)
{
    physics_instance& physics = *server.game.instance().physics;
    // A ground plane placed in the ground collision group and space, so the skater has ice to
    // stand on.
    physics_object* ice = physics.create_plane(0, 1, 0, 0);
    ice->collision_group = COLLISION_GROUP_GROUND;
    ice->set_space(physics.space_ground);
    auto alice = joined("alice");
    request(*alice, 1, 1);
    player* skater = record_of(*alice)->_player;
    ASSERT_NE(skater, nullptr);
    // Each pass advances the server clock by 8 and runs one loop iteration, which steps the
    // physics.
    auto passes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            server.clock.advance(8);
            engine.loop_processing();
        }
    };
    // 60 passes, 480 clock units, let the skater settle before its starting z is taken.
    passes(60);
    const double start_z = dBodyGetPosition(skater->lower_body->body)[2];

    client_user_update_message input;
    input.movement_state = MOVEMENT_STATE_FORWARD;
    alice->send(input);
    alice->pump(40);
    // After 120 more passes (960 units) with forward held, the lower body must have moved more
    // than 1 unit along z.
    passes(120);
    EXPECT_GT(dBodyGetPosition(skater->lower_body->body)[2], start_z + 1.0);
}

TEST_F(server_gameplay, EliminationTakesTheSkaterOutAfterThePass)
{
    auto alice = joined("alice");
    auto bruno = joined("bruno");
    request(*alice, 1, 1);
    client* record = record_of(*alice);
    ASSERT_NE(record->_player, nullptr);
    bruno->pump(10);
    bruno->clear();

    // Elimination is deferred: the record keeps its player until the current loop pass finishes.
    record->_player->eliminate();
    ASSERT_NE(record->_player, nullptr); // still there until the pass ends
    server.clock.advance(8);
    engine.loop_processing();
    // After one pass the record is back to spectator, and the other client is told through a leave
    // announcement.
    EXPECT_EQ(record->_player, nullptr);
    EXPECT_EQ(record->_team, nullptr);
    EXPECT_EQ(record->_position, nullptr);
    bruno->pump(20);
    EXPECT_EQ(bruno->all<announce_leave_gameplay_message>(),
              std::vector<announce_leave_gameplay_message>{{record->id}});

    // Barred until re-admitted.
    request(*alice, 1, 1);
    // An eliminated client's entry request is ignored until uneliminate clears the bar.
    EXPECT_EQ(record->_player, nullptr);
    record->uneliminate();
    request(*alice, 1, 1);
    EXPECT_NE(record->_player, nullptr);
}

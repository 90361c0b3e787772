/*
 * Tests what the server sends on each update tick: how tick_rate sets the interval between updates
 * (including a zero rate and the wrap of the signed millisecond clock), which game values a
 * game_update_message carries, and the size and contents of the world state sent on the state
 * channel. A loopback client is driven by advancing the server's clock and then pumping, which
 * tick_after combines. The pose tests check physics_pose, which gives a geometry's position and
 * three Euler angles in degrees. They also check make_translation_active_object, which reports a
 * cylinder at -90 degrees about x where other shapes show 0.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <memory>
#include <vector>

#include "common/console.h"
#include "engine/position.h"
#include "engine/team.h"
#include "net/client.h"
#include "net/server_poses.h"
#include "objects/active_object.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "physics/physics_object.h"
#include "support/test_client.h"

namespace {

class server_broadcast : public quiet_server_test {
protected:
    loopback_server server;
    engine_instance& engine = server.engine();

    std::unique_ptr<test_client> joined(const std::string& name) { return joined_client(server, name, true); }

    // Moves the clock on and services until what the tick sent has arrived.
    void tick_after(test_client& remote, int32_t ms)
    {
        // Moving the clock on makes an update due on the next service pass; pumping lets it
        // arrive.
        server.clock.advance(ms);
        remote.pump(30);
    }

    // Sizes of the world states received (whole packets, pad byte included).
    static std::vector<size_t> world_sizes(const test_client& remote)
    {
        std::vector<size_t> sizes;
        // received, received_channels and received_sizes are parallel, indexed alike.
        for (size_t i = 0; i < remote.received.size(); ++i)
            if (std::holds_alternative<translation_pack_update_message>(remote.received[i])) {
                EXPECT_EQ(remote.received_channels[i], NETWORK_CHANNEL_STATE);
                sizes.push_back(remote.received_sizes[i]);
            }
        return sizes;
    }
};

} // namespace

TEST(server_update_cadence, IntervalIsTheIntegerShareOfASecond)
{
    struct cadence_case {
        uint8_t tick_rate;
        int32_t interval; // the first time after 0 at which a state goes out
    };
    // 0 has no interval of its own and is taken as once a second, never a division.
    const cadence_case cases[] = {{30, 33}, {255, 3}, {1, 1000}, {0, 1000}, {7, 142}};
    // The interval is 1000 divided by the rate and truncated: 1000 / 7 is 142.86, giving 142, and
    // 1000 / 255 is 3.92, giving 3.
    for (cadence_case c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tick_rate));
        fake_clock clock{0};
        test_game world;
        engine_instance& engine = world.engine();
        engine.tick_rate = c.tick_rate;
        // One millisecond short of the interval, nothing is sent and last_update_time stays 0.
        clock.set(c.interval - 1);
        engine.server_send_update();
        EXPECT_EQ(engine.last_update_time, 0);
        clock.set(c.interval);
        engine.server_send_update();
        EXPECT_EQ(engine.last_update_time, c.interval);
        // One millisecond short of the second interval, so the recorded time must not move.
        clock.advance(c.interval - 1);
        engine.server_send_update();
        EXPECT_EQ(engine.last_update_time, c.interval);
    }
}

TEST(server_update_cadence, CarriesOnAcrossTheWrapOfTheClock)
{
    fake_clock clock{0};
    test_game world;
    engine_instance& engine = world.engine();
    engine.last_update_time = 2147483640;
    // Elapsed time is measured across the wrap: 2147483640 plus 8 wraps to -2147483648, and 8 more
    // reach -2147483640, which is too soon for an update.
    clock.set(-2147483640); // 16 ms later, after the wrap
    engine.server_send_update();
    EXPECT_EQ(engine.last_update_time, 2147483640);
    clock.set(-2147483623); // 33 ms after the last one
    engine.server_send_update();
    EXPECT_EQ(engine.last_update_time, -2147483623);
}

TEST_F(server_broadcast, GameUpdatesCarryAllValuesFirstThenOnlyChanges)
{
    auto alice = joined("alice");
    engine.game_state = 3;
    engine.game_clock = 120;
    engine.game_round = 2;
    engine.game_pause_time = 0;
    // The first update to a client carries all four values and marks its clock synced.
    tick_after(*alice, 33);
    ASSERT_EQ(alice->count<game_update_message>(), 1u);
    game_update_message first = alice->all<game_update_message>()[0];
    EXPECT_EQ(first, (game_update_message{3, 120, 2, 0}));
    EXPECT_TRUE(engine.get_client_by_id(alice->id())->clock_synced);

    alice->clear();
    // Unchanged values send no game update, but the world state still goes out every interval.
    tick_after(*alice, 33);
    EXPECT_EQ(alice->count<game_update_message>(), 0u);
    EXPECT_EQ(world_sizes(*alice).size(), 1u); // the world state still goes out

    alice->clear();
    engine.game_clock = 119;
    engine.game_pause_time = 5;
    tick_after(*alice, 33);
    ASSERT_EQ(alice->count<game_update_message>(), 1u);
    // Only the changed clock and pause time are set; state and round are left empty.
    EXPECT_EQ(alice->all<game_update_message>()[0], (game_update_message{std::nullopt, 119, std::nullopt, 5}));

    // Nothing between two intervals.
    alice->clear();
    engine.game_clock = 118;
    // 20 ms is under the 33 ms since the last send, so not even the world state goes out.
    tick_after(*alice, 20);
    EXPECT_EQ(alice->count<game_update_message>(), 0u);
    EXPECT_TRUE(world_sizes(*alice).empty());
}

TEST_F(server_broadcast, WorldStateSizeFollowsItsRecords)
{
    auto alice = joined("alice");
    tick_after(*alice, 33);
    ASSERT_EQ(alice->count<translation_pack_update_message>(), 1u);
    // With no players or objects the world state is 7 bytes; the skater and the object below add
    // 106 bytes between them.
    EXPECT_EQ(world_sizes(*alice), std::vector<size_t>{1 + 4 + 1 + 1});
    EXPECT_EQ(alice->all<translation_pack_update_message>()[0].server_time, 33);

    // A skater and a puck-like object.
    engine.create_team();
    engine.create_position();
    // Ids 1 and 1 name the team and position just created.
    alice->send(request_enter_gameplay_message{1, 1});
    alice->pump(30);
    active_object* object = engine.create_active_puck(0, 5, 0, 3.8f, 2.5f, 1);
    // The object's listing must arrive before the tick; clearing afterwards leaves only the tick's
    // messages to count.
    alice->pump(20);
    EXPECT_EQ(alice->count<active_object_listing>(), 1u);
    alice->clear();
    tick_after(*alice, 33);
    EXPECT_EQ(world_sizes(*alice), std::vector<size_t>{1 + 4 + 29 + 77 + 1 + 1});
    translation_pack_update_message world = alice->all<translation_pack_update_message>()[0];
    ASSERT_EQ(world.players.size(), 1u);
    ASSERT_EQ(world.active_objects.size(), 1u);
    const player* skater = engine.players[0];
    EXPECT_EQ(world.players[0].id, skater->id);
    // Each body part is compared with physics_pose of the same part, so the message carries
    // exactly that conversion.
    EXPECT_EQ(world.players[0].lower_body, physics_pose(skater->lower_body));
    EXPECT_EQ(world.players[0].upper_body, physics_pose(skater->upper_body));
    EXPECT_EQ(world.players[0].stick, physics_pose(skater->stick));
    EXPECT_EQ(world.active_objects[0], make_translation_active_object(*object));
}

TEST(server_poses, PoseIsTheGeometrysPositionAndEulerDegrees)
{
    test_game world;
    physics_instance& physics = *world.instance().physics;
    physics_object* box = physics.create_cube(1.5f, 2.0f, -3.0f, 1, 1, 1, 1);
    dMatrix3 turned;
    // A quarter turn about y must read 90 in pose[4], in degrees rather than radians, with the
    // other angles 0.
    dRFromAxisAndAngle(turned, 0, 1, 0, 0.5 * 3.141592653589793);
    dGeomSetRotation(box->geom, turned);
    network_pose pose = physics_pose(box);
    EXPECT_FLOAT_EQ(pose[0], 1.5f);
    EXPECT_FLOAT_EQ(pose[1], 2.0f);
    EXPECT_FLOAT_EQ(pose[2], -3.0f);
    EXPECT_NEAR(pose[3], 0, 1e-3);
    EXPECT_NEAR(pose[4], 90, 1e-3);
    EXPECT_NEAR(pose[5], 0, 1e-3);

    // Nothing placeable: the origin, unrotated.
    EXPECT_EQ(physics_pose(nullptr), network_pose{});
    EXPECT_EQ(physics_pose(physics.create_plane(0, 1, 0, 0)), network_pose{});
}

TEST(server_poses, CylinderIsReportedTurnedBackOthersAsTheyAre)
{
    test_game world;
    engine_instance& engine = world.engine();
    captured_console out;
    struct shape_case {
        const char* name;
        active_object* object;
        float x_angle;
    };
    const shape_case cases[] = {
        {"cylinder", engine.create_active_cylinder(1, 2, 3, 1, 2, 1), -90.0f},
        {"puck", engine.create_active_puck(1, 2, 3, 3.8f, 2.5f, 1), 0.0f},
        {"sphere", engine.create_active_sphere(1, 2, 3, 1, 1), 0.0f},
        {"cube", engine.create_active_cube(1, 2, 3, 1, 1, 1, 1), 0.0f},
    };
    // Discards what creating the objects printed.
    out.take();
    for (const shape_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.object->_physics_object, nullptr);
        dMatrix3 identity;
        dRSetIdentity(identity);
        // Identity rotation leaves only the angle the report itself adds: -90 about x for the
        // cylinder, 0 for the others.
        dGeomSetRotation(c.object->_physics_object->geom, identity);
        translation_active_object record = make_translation_active_object(*c.object);
        EXPECT_EQ(record.id, c.object->id);
        EXPECT_NEAR(record.pose[3], c.x_angle, 1e-4);
        EXPECT_NEAR(record.pose[4], 0, 1e-4);
        EXPECT_NEAR(record.pose[5], 0, 1e-4);
        const dReal* at = dGeomGetPosition(c.object->_physics_object->geom);
        EXPECT_FLOAT_EQ(record.pose[0], static_cast<float>(at[0]));
        EXPECT_FLOAT_EQ(record.pose[1], static_cast<float>(at[1]));
        EXPECT_FLOAT_EQ(record.pose[2], static_cast<float>(at[2]));
    }
}

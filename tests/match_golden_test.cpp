#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/clock.h"
#include "engine/game_action.h"
#include "engine/position.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "support/golden_hash.h"
#include "support/mod_fixture.h"
#include "support/test_game.h"

// A short scripted match on the bundled default rink whose outcome is pinned: four
// skaters spread over the ice skate, turn, crouch, jump and sweep their sticks while the
// puck is shot into the side boards, against a post and the net, and into a net for a
// goal. The hash takes every skater's and the puck's pose at fixed passes and every
// event (sounds, the goal) with the pass it came in. A change to a contact surface, to
// the puck's or the skaters' control laws or to the stepping shows up as a different
// hash; when such a change is intended, the new value is printed for updating the pin.
// The skaters keep their distance from each other throughout, so the scene says nothing
// about how a pile-up of skaters is stepped.

namespace {

constexpr int MATCH_PASSES = 480;
constexpr int POSE_EVERY = 40;
// Parts of two skaters whose centres stay this far apart never touch (a body's radius is
// about 10).
constexpr double SKATER_CLEARANCE = 30;

class golden_match : public ::testing::Test {
protected:
    fake_clock clock{0};
    scoped_work_dir dir;
    test_game world;
    engine_instance& engine = world.engine();
    physics_instance& physics = *world.instance().physics;
    golden_hash hash;
    int tick = 0;

    void SetUp() override
    {
        install_fixture_mod(dir, "default");
        captured_console out;
        engine.load_mod();
        // A round in play, so goals count.
        engine.game_round = 1;
        engine.game_state = GAME_STATE_NONE;
        for (team* side : engine.teams) side->score = 0;
    }

    // A client on a team at one of the mod's positions ("C", "LW", "RW", ...), in order.
    client* join(size_t team_index, size_t position_index, int32_t handedness)
    {
        client* participant = engine.create_client();
        participant->name = "skater" + std::to_string(participant->id);
        participant->handedness = handedness;
        participant->_team = engine.teams.at(team_index);
        participant->_position = engine.positions.at(position_index);
        return participant;
    }

    active_object& puck()
    {
        EXPECT_EQ(engine.active_objects.size(), 1u);
        return *engine.active_objects.front();
    }

    // Puts the puck at (x, y, z), flat, moving at (vx, 0, vz).
    void shoot(float x, float y, float z, float vx, float vz)
    {
        physics_object& body = *puck()._physics_object;
        body.set_position(x, y, z);
        const dQuaternion upright = {1, 0, 0, 0};
        dBodySetQuaternion(body.body, upright);
        dBodySetAngularVel(body.body, 0, 0, 0);
        dBodySetLinearVel(body.body, vx, 0, vz);
    }

    // One processing pass as the loop makes it, then the iteration's events: each one
    // goes into the hash before the engine applies and discards it.
    void pass()
    {
        engine.process_players();
        engine.process_active_objects();
        engine.process_nets();
        physics.process();
        engine.guard_players_after_step();
        engine.guard_active_objects();
        for (const game_action* action : engine.game_actions) {
            hash.mix(tick);
            hash.mix(action->type);
            hash.mix(action->sub_type);
            for (int32_t value : action->values) hash.mix(value);
            const bool sound = action->type == GAME_ACTION_TYPE_3D_SOUND;
            events.push_back(sound ? action->values[0] : -action->type);
        }
        engine.loop_game_actions();
        clock.advance(8);
        ++tick;
    }

    void mix_poses()
    {
        for (const player* skater : engine.players) {
            for (const physics_object* part : parts_of(*skater)) hash.mix_point(dBodyGetPosition(part->body));
            hash.mix(skater->on_ground);
            hash.mix(skater->fallen);
        }
        for (const active_object* object : engine.active_objects) {
            hash.mix_point(dBodyGetPosition(object->_physics_object->body));
            hash.mix_point(dBodyGetLinearVel(object->_physics_object->body));
        }
    }

    // The least distance between the centres of two skaters' parts (bodies and sticks).
    double closest_skaters() const
    {
        double closest = 1e9;
        for (size_t i = 0; i < engine.players.size(); ++i)
            for (size_t j = i + 1; j < engine.players.size(); ++j)
                for (const physics_object* one : parts_of(*engine.players[i]))
                    for (const physics_object* two : parts_of(*engine.players[j])) {
                        const dReal* a = dBodyGetPosition(one->body);
                        const dReal* b = dBodyGetPosition(two->body);
                        closest = std::min(closest, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
                    }
        return closest;
    }

    static std::array<const physics_object*, 3> parts_of(const player& skater)
    {
        return {skater.lower_body, skater.upper_body, skater.stick};
    }

    double play();

    // A sound's number, or minus the type of any other event.
    std::vector<int32_t> events;

    bool happened(int32_t event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

// The inputs each skater holds at a pass.
void steer(player& home_centre, player& home_left, player& away_left, player& away_right, int tick)
{
    const float t = static_cast<float>(tick);
    // Stays near the faceoff spot, stick handling and now and then crouching to jump.
    home_centre.movement_state = tick < 40 ? MOVEMENT_STATE_FORWARD : MOVEMENT_STATE_STOPPED;
    home_centre.stick_yaw = std::sin(0.05f * t);
    home_centre.stick_pitch = tick % 200 < 20 ? 1.0f : -0.3f;
    home_centre.blade_angle = 0.5f;
    home_centre.leg_state = tick % 150 < 30 ? LEG_STATE_CROUCH : (tick % 150 < 40 ? LEG_STATE_JUMP : LEG_STATE_NONE);
    // Skates back toward his own end, weaving.
    home_left.movement_state = MOVEMENT_STATE_BACKWARD;
    home_left.turning_state = static_cast<uint8_t>((tick / 80) % 3);
    // Turns away from centre ice and skates off, leaning and looking about.
    away_left.movement_state = tick < 200 ? MOVEMENT_STATE_BACKWARD : MOVEMENT_STATE_STOPPED;
    away_left.turning_state = tick < 120 ? TURNING_STATE_LEFT : TURNING_STATE_NONE;
    away_left.body_yaw = 0.5f;
    away_left.body_pitch = -0.4f;
    // Skates forward along the boards side, then stops hard.
    away_right.movement_state = tick < 300 ? MOVEMENT_STATE_BACKWARD : MOVEMENT_STATE_STOPPED;
    away_right.stick_pitch = 0.5f;
}

// Four skaters, two of each team, on the wings and at centre (the centres' faceoff spots
// are too close for two of them); the passes run from the faceoff on, the loop's way.
double golden_match::play()
{
    join(0, 0, -1); // home centre
    join(0, 1, 1);  // home left wing
    join(1, 1, -1); // away left wing
    join(1, 2, -1); // away right wing
    captured_console out;
    engine.start_play();
    if (engine.players.size() != 4u) return 0;
    player& home_centre = *engine.clients[0]->_player;
    player& home_left = *engine.clients[1]->_player;
    player& away_left = *engine.clients[2]->_player;
    player& away_right = *engine.clients[3]->_player;

    double closest = closest_skaters();
    while (tick < MATCH_PASSES) {
        // Into the side boards; against the away net's post; across the home net into its back.
        if (tick == 60) shoot(-200, 1, 0, -3000, 0);
        if (tick == 160) shoot(20, 1, 420, 0, 1500);
        if (tick == 280) shoot(-30, 1, -400, 400, -1500);
        steer(home_centre, home_left, away_left, away_right, tick);
        pass();
        if (tick % POSE_EVERY == 0) mix_poses();
        closest = std::min(closest, closest_skaters());
    }
    for (const team* side : engine.teams) hash.mix(side->score);
    hash.mix(engine.game_state);
    return closest;
}

TEST_F(golden_match, ScriptedMatchOnTheDefaultRink)
{
    ASSERT_EQ(engine.teams.size(), 2u);
    ASSERT_GE(engine.positions.size(), 3u);
    const double closest = play();
    ASSERT_EQ(engine.players.size(), 4u);

    EXPECT_GT(closest, SKATER_CLEARANCE) << "the skaters stay apart";
    EXPECT_TRUE(happened(GAME_SOUND_PUCK_TAP)) << "the home centre's stick touches the puck";
    EXPECT_TRUE(happened(GAME_SOUND_PUCK_BOARDS));
    EXPECT_TRUE(happened(GAME_SOUND_PUCK_POST));
    EXPECT_TRUE(happened(-GAME_ACTION_TYPE_TEAM_POINT));
    EXPECT_EQ(engine.game_state, GAME_STATE_TEAM_POINT) << "the last shot scores";
    EXPECT_EQ(hash.text(), "0xd98ffe43c24cf4d8") << "new golden value";
}

} // namespace

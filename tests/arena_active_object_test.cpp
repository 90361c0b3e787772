/*
 * Exercises the engine's active objects (cubes, spheres, cylinders and the puck) under the shared
 * arena_test fixture. Each test drives them either with whole passes or with single perform and
 * perform_collisions calls after a physics.process step. The tests cover creation and grouping,
 * the puck's compound body, behaviour on the ice, the speed limit and extra gravity, wall and post
 * sounds with their timing, stick touch history, goals through net objects, and the guard that
 * restores a body whose state stops being finite. Sounds are read back from engine.game_actions,
 * where the first value is the sound id.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "arena_world.h"
#include "common/console.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/environment_object.h"
#include "objects/net.h"

namespace {

using active_object_test = arena_test;

// --- Creation ---

TEST_F(active_object_test, ShapesGetTheirGroupSpaceAndId)
{
    active_object* cube = engine.create_active_cube(0, 20, 0, 2, 3, 4, 1);
    active_object* sphere = engine.create_active_sphere(10, 20, 0, 2, 1);
    // The length 2.9 is passed so that the truncation asserted after the loop can be seen.
    active_object* cylinder = engine.create_active_cylinder(20, 20, 0, 2, 2.9f, 1);
    active_object* puck = add_puck(30, 20, 0);

    // Each row pairs an object with its type constant and the contact softness expected on its
    // main physics object.
    const struct {
        active_object* object;
        int32_t type;
        float softness;
    } cases[] = {
        {cube, ACTIVE_OBJECT_TYPE_CUBE, 0.02f},
        {sphere, ACTIVE_OBJECT_TYPE_SPHERE, 0.02f},
        {cylinder, ACTIVE_OBJECT_TYPE_CYLINDER, 0.02f},
        {puck, ACTIVE_OBJECT_TYPE_PUCK, 1.0f}, // the puck keeps the physics default
    };
    // Ids follow creation order from 1, so cube, sphere, cylinder and puck are expected to get 1,
    // 2, 3 and 4 as the loop counts up.
    int32_t expected_id = 0;
    for (const auto& c : cases) {
        ++expected_id;
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.object->id, expected_id);
        EXPECT_EQ(c.object->type, c.type);
        EXPECT_TRUE(c.object->initialized);
        physics_object* main = c.object->_physics_object;
        ASSERT_NE(main, nullptr);
        EXPECT_NE(main->body, nullptr);
        EXPECT_EQ(main->collision_group, COLLISION_GROUP_ACTIVE_OBJECT);
        // The collision group id of the main physics object is expected to equal the object's own
        // id.
        EXPECT_EQ(main->collision_group_id, c.object->id);
        EXPECT_EQ(dGeomGetSpace(main->geom), physics.space_active_objects);
        EXPECT_FLOAT_EQ(main->contact_softness, c.softness);
        EXPECT_EQ(engine.get_active_object_by_id(c.object->id), c.object);
    }
    EXPECT_EQ(cylinder->length, 2) << "a length is truncated to a whole number";
}

TEST_F(active_object_test, PuckIsOneBodyOfSixTurnedBoxes)
{
    active_object* puck = add_puck(0, 20, 0);
    // Five extra pieces plus the main box make the six boxes of the test's name.
    ASSERT_EQ(puck->extra_pieces.size(), 5u);
    dMass mass;
    dBodyGetMass(puck->_physics_object->body, &mass);
    EXPECT_NEAR(mass.mass, PUCK_MASS, 1e-6) << "the prism weighs what the main box weighs";
    for (size_t i = 0; i < puck->extra_pieces.size(); ++i) {
        physics_object* piece = puck->extra_pieces[i];
        // Each piece's geometry is attached to the main body, so dGeomGetBody returns the puck's
        // body while the piece keeps no body of its own.
        EXPECT_EQ(piece->body, nullptr) << "the piece's own body is gone";
        EXPECT_EQ(dGeomGetBody(piece->geom), puck->_physics_object->body);
        EXPECT_EQ(piece->collision_group, COLLISION_GROUP_ACTIVE_OBJECT);
        EXPECT_EQ(piece->collision_group_id, puck->id);
        EXPECT_EQ(dGeomGetSpace(piece->geom), physics.space_active_objects);
        // Turned by (i + 1) * 18 degrees about the vertical: the x axis goes to (cos, 0, sin).
        const dReal* r = dGeomGetRotation(piece->geom);
        // 0.31415927 rad is 18 degrees, so for i = 4 the turn is 90 degrees and r[0] should be 0
        // and |r[8]| 1. ODE stores the rotation as three rows of four, so r[0] and r[8] are the x
        // and z entries of the first column. The fabs accepts either turning direction.
        const double angle = (i + 1) * 0.31415927;
        EXPECT_NEAR(r[0], std::cos(angle), 1e-6);
        EXPECT_NEAR(std::fabs(r[8]), std::sin(angle), 1e-6);
    }
}

TEST_F(active_object_test, StaticObjectWithoutMassIsNeverMoved)
{
    // A mass of 0 gives the cube no body, so the steps never move it and y stays 0.5.
    active_object* block = engine.create_active_cube(0, 0.5f, 0, 2, 2, 2, 0);
    EXPECT_EQ(block->_physics_object->body, nullptr);
    pass(5);
    EXPECT_FLOAT_EQ(block->y, 0.5f);
}

// --- On the ice ---

TEST_F(active_object_test, DroppedPuckComesToRestOnTheIce)
{
    active_object* puck = add_puck(0, 5, 0);
    // Four hundred passes give the puck dropped from height 5 time to settle within 0.05 of
    // PUCK_REST_Y.
    pass(400);
    EXPECT_TRUE(puck->on_ground);
    EXPECT_NEAR(puck->y, PUCK_REST_Y, 0.05);
    EXPECT_LT(std::fabs(velocity(*puck)[1]), 1.0);
}

TEST_F(active_object_test, PuckAtRestKeepsOnGroundAndLosesSpeedByTheFrictionFactor)
{
    active_object* puck = add_puck();
    // Fifty passes first let the puck settle, so it already lies on the ice when the loop starts.
    pass(50);
    for (int tick = 0; tick < 100; ++tick) {
        // The horizontal speed is reset before each perform, so each tick checks one application
        // of the factor: 100 becomes 99.85 and -50 becomes -49.925.
        set_velocity(*puck, 100, velocity(*puck)[1], -50);
        puck->perform();
        ASSERT_TRUE(puck->on_ground) << "tick " << tick;
        EXPECT_NEAR(velocity(*puck)[0], 100 * 0.9985, 1e-4);
        EXPECT_NEAR(velocity(*puck)[2], -50 * 0.9985, 1e-4);
        // The physics step between ticks gives each perform the contacts of a new step.
        physics.process();
    }
}

TEST_F(active_object_test, PuckFallingHardOntoTheIceBouncesBackWithSixtyPercent)
{
    active_object* puck = add_puck();
    pass(50);
    // The bounce needs the ice contacts recorded by the settling passes.
    ASSERT_FALSE(puck->_physics_object->first_collisions.empty());
    puck->on_ground = false; // it arrives from the air
    // The fall speed of -300 is expected to come back as +180, sixty percent, while the horizontal
    // 10 is kept.
    set_velocity(*puck, 10, -300, 0);
    dBodySetAngularVel(puck->_physics_object->body, 1, 2, 3);
    puck->perform_collisions();
    EXPECT_NEAR(velocity(*puck)[1], 180, 1e-9);
    EXPECT_NEAR(velocity(*puck)[0], 10, 1e-9);
    const dReal* spin = dBodyGetAngularVel(puck->_physics_object->body);
    EXPECT_NEAR(spin[0], 1, 1e-9);
    // Only the spin about the vertical axis is scaled, 2 becoming 1.8.
    EXPECT_NEAR(spin[1], 1.8, 1e-9);
    EXPECT_NEAR(spin[2], 3, 1e-9);

    const float before = puck->y;
    pass(3);
    EXPECT_GT(puck->y, before + 0.2) << "it leaves the ice";
    EXPECT_GT(velocity(*puck)[1], 100);
}

TEST_F(active_object_test, SoftLandingDoesNotBounce)
{
    active_object* puck = add_puck();
    pass(50);
    set_velocity(*puck, 0, -150, 0);
    puck->perform_collisions();
    // At -150 the landing is too soft to bounce, so the vertical speed is left unchanged.
    EXPECT_NEAR(velocity(*puck)[1], -150, 1e-9);
}

TEST_F(active_object_test, InTheAirAfterFourTicksWithoutIce)
{
    active_object* puck = add_puck();
    pass(50);
    ASSERT_TRUE(puck->on_ground);
    // Lifting the puck to y = 200 removes every ice contact at once; over the next six passes
    // on_ground is expected to hold for three.
    puck->_physics_object->set_position(0, 200, 0);
    set_velocity(*puck, 0, 0, 0);
    int ticks_on_ground = 0;
    for (int tick = 0; tick < 6; ++tick) {
        pass();
        if (puck->on_ground) ++ticks_on_ground;
    }
    EXPECT_EQ(ticks_on_ground, 3) << "on_ground outlasts the last contact by three ticks";
}

TEST_F(active_object_test, SpeedLimitBrakesEachComponentBeyondIt)
{
    // Mass 1 at height 500 keeps the cube clear of the ice while perform applies the speed limit.
    active_object* cube = engine.create_active_cube(0, 500, 0, 2, 2, 2, 1);
    struct speed_case {
        dReal vx, vz;
        dReal expected_vx, expected_vz;
        const char* why;
    } cases[] = {
        {5000, 5000, 5000, 5000, "below the limit"},
        {7000, 100, 7000 * 0.996, 100 * 0.996, "x beyond: both horizontal components scaled"},
        {-7000, 0, -7000 * 0.996, 0, "x beyond, negative"},
        {100, -7000, 100 * 0.996, -7000 * 0.996, "z beyond, negative"},
        {7000, 7000, 7000 * 0.996 * 0.996, 7000 * 0.996 * 0.996, "both beyond: two brakes in one tick"},
        {6000.5, 6010, 6000.5 * 0.996, 6010 * 0.996, "z read again after the x brake: below the limit now"},
    };
    // For 7000 in x both horizontal components are multiplied by 0.996, giving 6972 and 99.6. With
    // 7000 on both axes the brake runs twice, about 6944.1 each. In the last row x = 6000.5
    // triggers the brake and z becomes 6010 × 0.996 = 5985.96, which no longer triggers a second
    // one.
    for (const speed_case& c : cases) {
        cube->on_stick = true; // no extra gravity in the way
        set_velocity(*cube, c.vx, 0, c.vz);
        cube->perform();
        EXPECT_NEAR(velocity(*cube)[0], c.expected_vx, 1e-3) << c.why;
        EXPECT_NEAR(velocity(*cube)[2], c.expected_vz, 1e-3) << c.why;
    }
}

TEST_F(active_object_test, ExtraGravityOnlyInFreeFlight)
{
    active_object* cube = engine.create_active_cube(0, 500, 0, 2, 2, 2, 3);
    cube->perform();
    EXPECT_NEAR(dBodyGetForce(cube->_physics_object->body)[1], -10590.0 * 3, 1e-6);
    // ODE clears a body's accumulated force at each step, so the second perform starts from zero
    // force.
    physics.process();
    cube->on_stick = true;
    cube->stick_untouched_ticks = -100; // held for now
    cube->perform();
    // With on_stick set and the counter negative, no extra force is added.
    EXPECT_EQ(dBodyGetForce(cube->_physics_object->body)[1], 0);
}

// --- Boards ---

TEST_F(active_object_test, PuckShotIntoTheBoardsKnocksOnceAndComesBack)
{
    // The container is 100 wide around x = 0, so the puck shot at 3000 reaches the wall near x =
    // 50 within the hundred passes.
    engine.create_rounded_container(0, 10, 0, 100, 20, 100, 2, 20, 4, ENVIRONMENT_CHILD_GROUP_BOARDS);
    active_object* puck = add_puck();
    pass(50);
    // Sounds queued while the puck settled are dropped first.
    take_sounds();
    set_velocity(*puck, 3000, 0, 0);
    std::vector<int32_t> sounds;
    for (int tick = 0; tick < 100; ++tick) {
        pass();
        for (int32_t sound : take_sounds()) sounds.push_back(sound);
    }
    // Exactly one boards sound is expected in all hundred passes, so a contact that lasts several
    // steps knocks only once.
    EXPECT_EQ(sounds, std::vector<int32_t>{GAME_SOUND_PUCK_BOARDS});
    EXPECT_LT(velocity(*puck)[0], 0) << "it comes back off the boards";
    EXPECT_LT(puck->x, 50);
}

TEST_F(active_object_test, WallSoundByChildGroupWithTheTouchedPieceCentre)
{
    struct wall_case {
        int32_t child_group;
        std::vector<int32_t> sounds;
    } cases[] = {
        {ENVIRONMENT_CHILD_GROUP_BOARDS, {GAME_SOUND_PUCK_BOARDS}},
        {ENVIRONMENT_CHILD_GROUP_GLASS, {GAME_SOUND_PUCK_GLASS}},
        {7, {}},
    };
    for (const wall_case& c : cases) {
        // A container 100 wide centred at (0, 10, 0) puts the right wall's centre at (50, 10, 0),
        // which the sound action carries in values 5 to 7.
        environment_object* walls = engine.create_container(0, 10, 0, 100, 20, 100, 2, c.child_group);
        active_object* puck = add_puck(48.5f, PUCK_REST_Y, 0); // deep in the right wall
        physics.process();
        // Advancing the clock 1000 ms puts any last sound well past the wait, so only the child
        // group decides the sound.
        clock.advance(1000);
        puck->perform_collisions();
        std::vector<int32_t> sounds;
        // Child group 7 is neither boards nor glass, so no action is expected, yet the cooldown is
        // still checked as set.
        for (game_action* action : engine.game_actions) {
            sounds.push_back(action->values[0]);
            EXPECT_EQ(action->values[4], 1);
            EXPECT_EQ(action->values[5], 50) << "the right wall's centre";
            EXPECT_EQ(action->values[6], 10);
            EXPECT_EQ(action->values[7], 0);
        }
        discard_actions();
        EXPECT_EQ(sounds, c.sounds) << "child group " << c.child_group;
        EXPECT_EQ(puck->wall_sound_cooldown, 4) << "set to five, one tick gone";
        // Both objects are unloaded so the next case sees only its own wall and puck.
        puck->unload();
        walls->unload();
    }
}

TEST_F(active_object_test, ShallowOrRecentWallContactMakesNoSound)
{
    engine.create_container(0, 10, 0, 100, 20, 100, 2, ENVIRONMENT_CHILD_GROUP_BOARDS);
    active_object* puck = add_puck(48.5f, PUCK_REST_Y, 0);
    physics.process();
    // A sound last made at 0 is 150 ms back, inside the 200 ms wait, so even this deep contact is
    // silent.
    clock.set(150);
    puck->last_sound_clock = 0;
    puck->perform_collisions();
    EXPECT_TRUE(take_sounds().empty()) << "within 200 ms of the last sound";

    // The turned boxes reach 2.45 from the centre: 0.05 into the wall's face at x = 49.
    puck->_physics_object->set_position(46.6f, PUCK_REST_Y, 0);
    set_velocity(*puck, 0, 0, 0);
    physics.process();
    clock.set(5000);
    // The cooldown is cleared and the clock moved far on, so only the contact's depth can silence
    // this touch.
    puck->wall_sound_cooldown = 0;
    puck->perform_collisions();
    EXPECT_TRUE(take_sounds().empty()) << "a shallow touch";
    // The shallow touch still starts the cooldown.
    EXPECT_EQ(puck->wall_sound_cooldown, 4);
}

TEST_F(active_object_test, WallSoundWaitsTwoHundredMillisecondsAcrossTheClockWrap)
{
    engine.create_container(0, 10, 0, 100, 20, 100, 2, ENVIRONMENT_CHILD_GROUP_BOARDS);
    active_object* puck = add_puck(48.5f, PUCK_REST_Y, 0);
    physics.process();
    const struct {
        int32_t last, now;
        size_t sounds;
    } cases[] = {
        {1000, 1200, 0},
        {1000, 1201, 1},
        {std::numeric_limits<int32_t>::max() - 50, std::numeric_limits<int32_t>::min() + 100, 0},
        {std::numeric_limits<int32_t>::max() - 50, std::numeric_limits<int32_t>::min() + 150, 1},
    };
    // Elapsed time is counted across the int32 wrap: from max - 50 to min + 100 is 151 ms, too
    // soon, and min + 150 gives 201 ms and a sound. Without a wrap, 200 ms is still too soon and
    // 201 ms is the first that sounds.
    for (const auto& c : cases) {
        puck->last_sound_clock = c.last;
        // The cooldown is cleared in every case, so only the clock difference decides.
        puck->wall_sound_cooldown = 0;
        clock.set(c.now);
        puck->perform_collisions();
        EXPECT_EQ(take_sounds().size(), c.sounds) << c.last << " to " << c.now;
    }
}

// --- Sticks ---

class stick_touch_test : public arena_test {
protected:
    // The stick is a bare physics cube whose collision group id touch sets to the client being
    // simulated.
    physics_object* stick = nullptr;

    void SetUp() override
    {
        arena_test::SetUp();
        // Mass 0 gives it no body, and it waits at height 500, away from the puck and ice.
        stick = physics.create_cube(0, 500, 0, 2, 4, 6, 0);
        stick->collision_group = COLLISION_GROUP_PLAYER_TOOL;
        stick->set_space(physics.space_player_tools);
    }

    // The stick of client `owner` touches the puck at (x, z) relative to its centre.
    void touch(active_object& puck, int32_t owner, float x = 2.5f, float z = 0, float height = PUCK_REST_Y)
    {
        // The puck is put at rest at the origin, so x and z place the stick relative to its
        // centre.
        puck._physics_object->set_position(0, height, 0);
        set_velocity(puck, 0, 0, 0);
        stick->collision_group_id = owner;
        // With the stick 2 wide, the default x of 2.5 puts its face at 1.5, inside the main box's
        // half width of 1.75.
        stick->set_position(x, height, z);
        physics.process();
        // The stick is lifted away after the one step, so later steps do not have it touching the
        // puck.
        stick->set_position(0, 500, 0);
        puck.perform();
    }
};

TEST_F(stick_touch_test, HistoryKeepsTheLastThreeSticksMostRecentFirst)
{
    client* first = engine.create_client();
    client* second = engine.create_client();
    client* third = engine.create_client();
    active_object* puck = add_puck();
    pass(20);

    touch(*puck, first->id);
    EXPECT_TRUE(puck->on_stick);
    touch(*puck, first->id);
    touch(*puck, first->id);
    EXPECT_EQ(puck->touch_history, (std::array<int32_t, 3>{first->id, 0, 0})) << "repeats do not shift";
    touch(*puck, second->id);
    touch(*puck, third->id);
    // A new owner goes to the front and the oldest of the three slots drops out.
    EXPECT_EQ(puck->touch_history, (std::array<int32_t, 3>{third->id, second->id, first->id}));
    touch(*puck, first->id);
    EXPECT_EQ(puck->touch_history, (std::array<int32_t, 3>{first->id, third->id, second->id}));
    EXPECT_EQ(puck->last_touch_id, first->id);
}

TEST_F(stick_touch_test, StickOfNoClientIsRememberedButNotCredited)
{
    client* known = engine.create_client();
    active_object* puck = add_puck();
    touch(*puck, known->id);
    // Id 99 matches no created client: last_touch_id takes it, but touch_history is left
    // unchanged.
    touch(*puck, 99);
    EXPECT_EQ(puck->last_touch_id, 99);
    EXPECT_EQ(puck->touch_history, (std::array<int32_t, 3>{known->id, 0, 0}));
    touch(*puck, known->id);
    EXPECT_EQ(puck->touch_history, (std::array<int32_t, 3>{known->id, known->id, 0}))
        << "another stick came between the two touches";
}

TEST_F(stick_touch_test, TouchOnATurnedBoxCountsAsATouchOfThePuck)
{
    client* owner = engine.create_client();
    active_object* puck = add_puck();
    // The stick's face at x = 2.0: past the main box (half width 1.75) but inside the
    // boxes turned by 36 and 54 degrees, whose corners reach 2.45.
    touch(*puck, owner->id, 3.0f);
    EXPECT_TRUE(puck->_physics_object->second_collisions.empty()) << "the main box is not touched";
    EXPECT_TRUE(puck->on_stick);
    EXPECT_EQ(puck->touch_history[0], owner->id);
}

TEST_F(active_object_test, UntouchedCountersStopAtTheirLargestValue)
{
    active_object* puck = add_puck(0, 300, 0);
    // Both counters start at INT32_MAX, so a pass in the air checks that they stay there instead
    // of overflowing.
    puck->stick_untouched_ticks = std::numeric_limits<int32_t>::max();
    puck->ground_untouched_ticks = std::numeric_limits<int32_t>::max();
    pass();
    EXPECT_EQ(puck->stick_untouched_ticks, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(puck->ground_untouched_ticks, std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(puck->on_stick || puck->on_ground);
}

TEST_F(stick_touch_test, LiftedPuckIsTrackedAndOnStickMeansTouchedNow)
{
    client* owner = engine.create_client();
    active_object* puck = add_puck(0, 300, 0);
    puck->stick_untouched_ticks = 10;      // long past its first ticks
    touch(*puck, owner->id, 2.5f, 0, 300); // lifted: the stick is its only contact
    ASSERT_TRUE(puck->on_stick);
    EXPECT_FALSE(puck->on_ground);
    EXPECT_EQ(puck->touch_history[0], owner->id);
    // Back in the air with no stick, a single step and perform clear on_stick.
    puck->_physics_object->set_position(0, 300, 0);
    physics.process();
    puck->perform();
    EXPECT_FALSE(puck->on_stick) << "the counter is never reset, so the flag means touched now";
}

// --- Goals ---

class goal_test : public arena_test {
protected:
    team* home = nullptr;
    team* away = nullptr;
    net* goal = nullptr;

    void SetUp() override
    {
        arena_test::SetUp();
        home = engine.create_team();
        away = engine.create_team();
        // Zero scores, state NONE and a round in play let a goal change both the state and the
        // scores.
        home->score = 0;
        away->score = 0;
        engine.game_state = GAME_STATE_NONE;
        engine.game_round = 1;
        // Mouth at z = -40 facing +z, the net reaching to z = -60.
        goal = engine.create_net_square(0, 0, -40, 36, 24, 20, 1, 0);
        goal->set_team(home);
    }
};

TEST_F(goal_test, PuckSlidIntoTheMouthScoresOnThatNet)
{
    active_object* puck = add_puck();
    pass(20);
    set_velocity(*puck, 0, 0, -1500);
    // The loop stops as soon as the state leaves NONE, after at most 200 passes.
    for (int tick = 0; tick < 200 && engine.game_state == GAME_STATE_NONE; ++tick) pass();
    EXPECT_EQ(engine.game_state, GAME_STATE_TEAM_POINT);
    EXPECT_EQ(home->score, 0);
    EXPECT_EQ(away->score, 1) << "nobody touched it: every team but the defender scores";
    ASSERT_FALSE(engine.game_actions.empty());
    // The goal is reported as a team-point action, last in game_actions.
    EXPECT_EQ(engine.game_actions.back()->type, GAME_ACTION_TYPE_TEAM_POINT);
}

TEST_F(goal_test, NoGoalWithoutTeamOrDuringTheGoalPause)
{
    // Turned by pi, the spare net opens towards -z with its mouth at z = 40, so z = 50 lies inside
    // it.
    net* spare = engine.create_net_square(0, 0, 40, 36, 24, 20, 1, 3.14159265f); // faces -z, no team
    struct goal_case {
        float z;
        int32_t state;
        const char* why;
    } cases[] = {
        {50, GAME_STATE_NONE, "a net without a team"},
        {-50, GAME_STATE_TEAM_POINT, "the goal pause"},
    };
    // The second row puts the puck inside the home net, but the state is already TEAM_POINT, which
    // must neither change nor add an action.
    for (const goal_case& c : cases) {
        engine.game_state = c.state;
        active_object* puck = add_puck(0, PUCK_REST_Y, c.z);
        physics.process();
        puck->perform_collisions();
        EXPECT_EQ(engine.game_state, c.state) << c.why;
        EXPECT_TRUE(engine.game_actions.empty()) << c.why;
        puck->unload();
    }
    EXPECT_EQ(spare->team, nullptr);
}

TEST_F(goal_test, PostKnocksButPanelsAreSilent)
{
    // Left post at x = 18, z = -40; the side panel at x = 18 behind it.
    const struct {
        float x, z;
        std::vector<int32_t> sounds;
    } cases[] = {
        {18 + 2.5f, -40, {GAME_SOUND_PUCK_POST}},
        {18 + 2.5f, -50, {}},
    };
    // x = 20.5 puts the puck's centre 2.5 beside the post at z = -40; at z = -50 the same x
    // touches the side panel instead.
    for (const auto& c : cases) {
        active_object* puck = add_puck(c.x, 6, c.z);
        physics.process();
        clock.advance(1000);
        puck->perform_collisions();
        EXPECT_EQ(take_sounds(), c.sounds) << c.z;
        puck->unload();
    }
}

// --- The step guard ---

TEST_F(active_object_test, BodyThatLeftTheFiniteNumbersIsPutBackAtRest)
{
    active_object* puck = add_puck();
    pass(20);
    // A NaN speed makes the next physics step non-finite for this body.
    set_velocity(*puck, std::numeric_limits<dReal>::quiet_NaN(), 0, 0);
    captured_console out;
    clock.advance(1000);
    // One loop_processing with the clock 1000 ms on is expected to print one line naming the
    // object and undo the bad step.
    engine.loop_processing();
    std::string output = out.take();
    EXPECT_NE(output.find("Active object " + std::to_string(puck->id)), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    // Back where the pass found it, the position of the last good step.
    const dReal* position = dBodyGetPosition(puck->_physics_object->body);
    EXPECT_FLOAT_EQ(position[0], puck->x);
    EXPECT_FLOAT_EQ(position[1], puck->y);
    EXPECT_FLOAT_EQ(position[2], puck->z);
    EXPECT_NEAR(puck->y, PUCK_REST_Y, 0.05);
    // The restored body has no speed, and twenty more passes keep its position finite.
    EXPECT_EQ(velocity(*puck)[0], 0);
    pass(20);
    EXPECT_TRUE(std::isfinite(puck->x));
}

} // namespace

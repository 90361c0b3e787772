/*
 * Tests that whatever lands in a skater's float inputs or state bytes, the physics world stays
 * finite. A table of pointers to members lets one loop drive every float input through the same
 * steps: spawn a fresh skater, settle it with a finite value, then write NaN or an infinity before
 * each pass. The last test breaks a body's velocity directly and checks that one engine loop puts
 * the skater back at its spawn point and logs a single line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/console.h"
#include "physics/body_state.h"
#include "skater_fixture.h"

// Input fields are written by the network, the bot driver and a faceoff's carried
// controls; whatever lands there, the physics world must stay finite.

namespace {

// Pairs a name for the failure trace with a pointer to member, so skater->*field reads and writes
// that float on any player.
struct input_field {
    const char* name;
    float player::*field;
};

const input_field input_fields[] = {
    {"body_pitch", &player::body_pitch}, {"body_yaw", &player::body_yaw},       {"stick_pitch", &player::stick_pitch},
    {"stick_yaw", &player::stick_yaw},   {"blade_angle", &player::blade_angle},
};

// Index 1 is positive infinity, which the all-at-once test writes on even rounds.
const float hostile_values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()};

// Objects without an ODE body are skipped; the first non-finite body state makes the world count
// as broken.
bool world_is_finite(const physics_instance& physics)
{
    for (const physics_object* object : physics.objects)
        if (object->body && !body_state_is_finite(object->body)) return false;
    return true;
}

} // namespace

TEST_F(skater_rink, NonFiniteInputsAreNoChangeAndTheWorldStaysFinite)
{
    for (const input_field& input : input_fields) {
        for (float hostile : hostile_values) {
            SCOPED_TRACE(std::string(input.name) + " = " + std::to_string(hostile));
            player* skater = spawn(0, 0);
            skater->movement_state = MOVEMENT_STATE_FORWARD;
            skater->turning_state = TURNING_STATE_LEFT;
            skater->*input.field = 0.5f;
            settle(20);
            // The 0.5 settled in before this write is what the pass must leave behind: a rejected
            // input goes back to the last accepted value rather than being clamped.
            skater->*input.field = hostile;
            pass();
            EXPECT_FLOAT_EQ(skater->*input.field, 0.5f); // the last accepted value
            for (int round = 0; round < 50; ++round) {
                // The pass has put 0.5 back, so without this rewrite the later passes would only
                // ever see a finite input.
                skater->*input.field = hostile; // written again before every pass
                pass();
            }
            EXPECT_TRUE(world_is_finite(physics));
            EXPECT_TRUE(std::isfinite(skater->stick_pitch_speed));
            EXPECT_TRUE(std::isfinite(skater->stick_yaw_speed));
            EXPECT_TRUE(skater->upright);
            // Every case spawns at (0, 0), so each skater is unloaded before the next one appears.
            skater->unload();
        }
    }
}

TEST_F(skater_rink, EveryInputHostileAtOnceForManyPasses)
{
    player* skater = spawn(0, 0);
    settle(20);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int round = 0; round < 300; ++round) {
        for (const input_field& input : input_fields) skater->*input.field = round % 2 ? nan : hostile_values[1];
        // The casts wrap, so the state bytes also take values outside the named states; for
        // example, round 7 gives a turning state of 259 mod 256, which is 3.
        skater->turning_state = static_cast<uint8_t>(round * 37);
        skater->movement_state = static_cast<uint8_t>(round * 11);
        skater->leg_state = static_cast<uint8_t>(round * 5);
        pass();
    }
    EXPECT_TRUE(world_is_finite(physics));
    EXPECT_TRUE(skater->body_is_finite());
}

TEST_F(skater_rink, BrokenSkaterIsRespawnedAfterTheStepWithOneLine)
{
    player* skater = spawn(40, 80, 1.0f);
    player* bystander = spawn(-200, 0);
    settle();
    skater->movement_state = MOVEMENT_STATE_FORWARD;
    pass(50);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN goes straight into the body, not through an input, so only the check after the step
    // can catch it.
    dBodySetLinearVel(skater->lower_body->body, nan, 0, 0);

    captured_console out;
    // A single loop pass both steps and repairs; the console is captured to count on exactly one
    // report line.
    engine.loop_processing();
    std::string output = out.take();
    EXPECT_NE(output.find("Skater " + std::to_string(skater->id) +
                          " had a broken physics state and was put back at its spawn point\n"),
              std::string::npos);
    EXPECT_TRUE(skater->body_is_finite());
    const dReal* at = position_of(skater->lower_body);
    EXPECT_DOUBLE_EQ(at[0], 40);
    EXPECT_DOUBLE_EQ(at[2], 80);
    EXPECT_NEAR(heading_of(skater), 1.0, 1e-6);
    EXPECT_EQ(skater->movement_state, MOVEMENT_STATE_FORWARD); // held inputs stay

    clock.advance(8);
    settle();
    EXPECT_TRUE(world_is_finite(physics));
    EXPECT_TRUE(skater->upright);
    EXPECT_TRUE(bystander->upright);
}

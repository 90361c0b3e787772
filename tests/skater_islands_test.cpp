#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "objects/skater_fidelity.h"
#include "physics/body_state.h"
#include "physics/physics_islands.h"
#include "skater_fixture.h"

// The stepper choice: full steps for skaters apart, the iterative stepper only for a
// step whose islands would be too costly, measured with that step's contacts.

TEST_F(skater_rink, OneSkaterIsOneIslandOfItsJointsAndContacts)
{
    player* skater = spawn(0, 0);
    settle();
    // Measured inside the step: the ice contacts of the lower body and the blade count.
    EXPECT_GE(physics.islands.largest_rows, 54 + 3);
    EXPECT_FALSE(physics.last_step_quick);
    // Between steps only the nine ball joints and nine three-axis motors remain.
    physics.islands.measure(physics.objects);
    EXPECT_EQ(physics.islands.largest_rows, 54);
    EXPECT_DOUBLE_EQ(physics.islands.row_cubes, 54.0 * 54 * 54);
    EXPECT_TRUE(skater->on_ground);
}

TEST_F(skater_rink, SkatersApartAreSeparateIslandsAndStayOnTheFullStepper)
{
    for (int i = 0; i < 8; ++i) spawn(-700 + 200.0f * i, 0);
    settle();
    physics.islands.measure(physics.objects);
    EXPECT_EQ(physics.islands.largest_rows, 54);
    EXPECT_DOUBLE_EQ(physics.islands.row_cubes, 8 * 54.0 * 54 * 54);
    for (player* skater : engine.players) skater->movement_state = MOVEMENT_STATE_FORWARD;
    pass(100);
    EXPECT_EQ(physics.quick_steps, 0);
}

TEST_F(skater_rink, JointsJoinIslands)
{
    physics_object* a = physics.create_sphere(0, 50, 0, 1, 1);
    physics_object* b = physics.create_sphere(3, 50, 0, 1, 1);
    physics_object* c = physics.create_sphere(6, 50, 0, 1, 1);
    physics.islands.measure(physics.objects);
    EXPECT_EQ(physics.islands.largest_rows, 0);
    physics.create_ball(0, 0, 0, a, b);
    physics.islands.measure(physics.objects);
    EXPECT_EQ(physics.islands.largest_rows, 3);
    physics.create_ball(0, 0, 0, c, b); // joined from the other side
    physics.islands.measure(physics.objects);
    EXPECT_EQ(physics.islands.largest_rows, 6);
    EXPECT_DOUBLE_EQ(physics.islands.row_cubes, 216);
}

TEST_F(skater_rink, ScrumSplitsItsIslandAndStaysFinite)
{
    const int count = 8;
    for (int i = 0; i < count; ++i) {
        float angle = 6.2831853f * i / count;
        player* skater = spawn(-45 * std::sin(angle), -45 * std::cos(angle), angle);
        skater->movement_state = MOVEMENT_STATE_FORWARD;
    }
    int64_t split_passes = 0;
    for (int i = 0; i < 300; ++i) {
        pass();
        split_passes += physics.last_step_split;
        // Split or not, what the full stepper is given stays within its budget.
        EXPECT_LE(physics.islands.largest_rows, physics.full_step_max_rows);
    }
    EXPECT_GT(split_passes, 0);
    EXPECT_EQ(physics.split_steps, split_passes);
    EXPECT_GT(physics.split_contacts, physics.split_steps);
    EXPECT_EQ(physics.quick_steps, 0);
    for (const physics_object* object : physics.objects) {
        if (object->body) {
            EXPECT_TRUE(body_state_is_finite(object->body));
        }
    }
}

// Six skaters pile onto a puck, sweeping, lifting and turning their sticks: every skater's
// joints hold and every blade stays at the end of its own arm.
TEST_F(skater_rink, ScrumOfSweepingSticksKeepsEverySkaterWhole)
{
    const int count = 6;
    engine.create_active_puck(0, 3, 0, 2, 2, 0.02f);
    std::vector<player*> skaters;
    for (int i = 0; i < count; ++i) {
        float angle = 6.2831853f * i / count;
        skaters.push_back(spawn(-60 * std::sin(angle), -60 * std::cos(angle), angle, i % 2 ? 1.0f : -1.0f));
    }
    settle();
    double worst_gap = 0;
    double worst_blade = 0;
    for (int tick = 0; tick < 400; ++tick) {
        for (int i = 0; i < count; ++i) {
            player& skater = *skaters[i];
            auto t = static_cast<float>(tick + 37 * i);
            skater.movement_state = MOVEMENT_STATE_FORWARD;
            skater.stick_yaw = std::sin(0.05f * t);
            skater.stick_pitch = 0.5f * std::sin(0.013f * t) - 0.3f;
            skater.blade_angle = std::sin(0.007f * t);
        }
        pass();
        worst_gap = std::max(worst_gap, worst_ball_gap(physics));
        worst_blade = std::max(worst_blade, worst_blade_distance(engine.players));
    }
    EXPECT_GT(physics.split_steps, 100) << "the skaters never piled up";
    EXPECT_EQ(physics.quick_steps, 0);
    EXPECT_LT(worst_blade, 100);
    EXPECT_LT(worst_gap, 2);
}

TEST(physics_islands, JointRowsByKind)
{
    dInitODE2(0);
    dWorldID world = dWorldCreate();
    dJointID ball = dJointCreateBall(world, nullptr);
    dJointID motor = dJointCreateAMotor(world, nullptr);
    dJointSetAMotorNumAxes(motor, 2);
    EXPECT_EQ(physics_joint_rows(ball), 3);
    EXPECT_EQ(physics_joint_rows(motor), 2);
    dWorldDestroy(world);
    dCloseODE();
}

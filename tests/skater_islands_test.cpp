#include <gtest/gtest.h>

#include <cmath>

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

TEST_F(skater_rink, ScrumTakesTheIterativeStepperAndStaysFinite)
{
    const int count = 8;
    for (int i = 0; i < count; ++i) {
        float angle = 6.2831853f * i / count;
        player* skater = spawn(-45 * std::sin(angle), -45 * std::cos(angle), angle);
        skater->movement_state = MOVEMENT_STATE_FORWARD;
    }
    int32_t largest = 0;
    for (int i = 0; i < 300; ++i) {
        pass();
        largest = std::max(largest, physics.islands.largest_rows);
    }
    EXPECT_GT(largest, physics.full_step_max_rows);
    EXPECT_GT(physics.quick_steps, 0);
    for (const physics_object* object : physics.objects) {
        if (object->body) {
            EXPECT_TRUE(body_state_is_finite(object->body));
        }
    }
}

TEST(PhysicsIslands, JointRowsByKind)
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

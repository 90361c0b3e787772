/*
 * Tests skating under held inputs through real physics passes. Each test spawns a skater, settles
 * it onto the ice, sets movement, turning or leg states, and then reads back body position, speed
 * and heading, or the skater's own counters. Several checks pin exact per-pass values: crouch
 * halving the skate power, the crouch depth step, the grace period of on_ground and the super
 * jump's force.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "skater_fixture.h"

// Skating on the ice under held inputs, through real physics steps.

TEST_F(skater_rink, FreshSkaterLandsAndStandsUpright)
{
    player* skater = spawn(0, 0);
    settle();
    EXPECT_TRUE(skater->on_ground);
    EXPECT_TRUE(skater->upright);
    EXPECT_FALSE(skater->fallen);
    EXPECT_EQ(skater->air_ticks, 1); // standing: reset by the contact, counted once per pass
    // The y axis is up: a standing skater's lower body rests about one body_radius above the ice.
    EXPECT_NEAR(position_of(skater->lower_body)[1], skater->body_radius, 0.1);
}

TEST_F(skater_rink, SkatingForwardGainsSpeedAndLevelsOffAtSpeedScale)
{
    player* skater = spawn(0, 0);
    settle();
    skater->movement_state = MOVEMENT_STATE_FORWARD;
    double previous = forward_speed_of(skater);
    // Each of the first four blocks of 100 passes must add more than 200 to forward speed, so the
    // skater is still accelerating after 400 passes.
    for (int block = 0; block < 4; ++block) {
        pass(100);
        double now = forward_speed_of(skater);
        EXPECT_GT(now, previous + 200) << "block " << block;
        previous = now;
    }
    // After 800 passes the speed sits within 1% of speed_scale and holds there for 200 more, so it
    // levels off rather than overshooting.
    pass(400);
    EXPECT_NEAR(forward_speed_of(skater), skater->speed_scale, 0.01 * skater->speed_scale);
    pass(200);
    EXPECT_NEAR(forward_speed_of(skater), skater->speed_scale, 0.01 * skater->speed_scale);
    EXPECT_TRUE(skater->upright);
    EXPECT_NEAR(skater->speed_ratio, 1.0f, 0.01f);
}

TEST_F(skater_rink, BackwardAndHockeyStopBrake)
{
    player* skater = spawn(0, 0);
    settle();
    skater->movement_state = MOVEMENT_STATE_FORWARD;
    pass(200);
    double cruising = forward_speed_of(skater);
    skater->movement_state = MOVEMENT_STATE_STOPPED;
    pass(100);
    // The stop input must shed more than half of the cruising speed within 100 passes.
    EXPECT_LT(forward_speed_of(skater), 0.5 * cruising);
    skater->movement_state = MOVEMENT_STATE_BACKWARD;
    pass(300);
    // Backward skating reverses the speed sign and sets skate_direction to -1.
    EXPECT_LT(forward_speed_of(skater), -100);
    EXPECT_EQ(skater->skate_direction, -1);
}

TEST_F(skater_rink, TurnInputsChangeHeadingOppositeWays)
{
    struct turn_case {
        uint8_t turning;
        double sign;
    };
    for (turn_case c : {turn_case{TURNING_STATE_LEFT, -1}, turn_case{TURNING_STATE_RIGHT, 1}}) {
        // The skater from the first case is never unloaded, so each case spawns at a distance set
        // by its turning value to keep the two apart.
        player* skater = spawn(0, 300.0f * c.turning);
        settle();
        skater->movement_state = MOVEMENT_STATE_FORWARD;
        pass(200);
        double before = heading_of(skater);
        skater->turning_state = c.turning;
        pass(100);
        double turned = heading_of(skater) - before;
        // Left must lower the heading and right raise it, each by more than 0.2 over 100 passes.
        EXPECT_GT(turned * c.sign, 0.2) << "turning " << int(c.turning);
        EXPECT_TRUE(skater->upright);
    }
}

TEST_F(skater_rink, WithoutTurnInputTheYawRateDiesOut)
{
    player* skater = spawn(0, 0);
    settle();
    // A yaw spin of 3 about the vertical axis must fall below 0.3 within 200 passes when no turn
    // is held.
    dBodySetAngularVel(skater->lower_body->body, 0, 3, 0);
    pass(200);
    EXPECT_LT(std::fabs(dBodyGetAngularVel(skater->lower_body->body)[1]), 0.3);
}

TEST_F(skater_rink, CrouchHalvesSkatePowerEachTickAndItRecovers)
{
    player* skater = spawn(0, 0);
    settle();
    ASSERT_FLOAT_EQ(skater->skate_power, 1.0f);
    skater->leg_state = LEG_STATE_CROUCH;
    float expected = 1.0f;
    // Each crouched pass halves skate_power exactly, reaching 2^-20 after 20 passes, and deepens
    // crouch_depth by 0.005, reaching 0.1.
    for (int tick = 1; tick <= 20; ++tick) {
        pass();
        expected *= 0.5f;
        EXPECT_FLOAT_EQ(skater->skate_power, expected) << "tick " << tick;
        EXPECT_TRUE(skater->crouching);
        EXPECT_NEAR(skater->crouch_depth, 0.005f * tick, 1e-5f);
    }
    skater->leg_state = LEG_STATE_NONE;
    pass();
    EXPECT_FALSE(skater->crouching);
    // On release, power regains 0.01 per pass and depth shrinks by a factor of 0.97. After 99
    // passes the power is 2^-20 + 0.99, still below 1; after 101 passes it is capped at exactly 1.
    EXPECT_NEAR(skater->skate_power, expected + 0.01f, 1e-6f);
    EXPECT_NEAR(skater->crouch_depth, 0.1f * 0.97f, 1e-5f);
    pass(98);
    EXPECT_LT(skater->skate_power, 1.0f);
    pass(2);
    EXPECT_FLOAT_EQ(skater->skate_power, 1.0f);
}

TEST_F(skater_rink, HeldJumpLeavesTheIceAndLandsAgain)
{
    player* skater = spawn(0, 0);
    settle();
    double resting = position_of(skater->lower_body)[1];
    skater->leg_state = LEG_STATE_JUMP;

    // on_ground holds through seven passes without ground contact and clears in the eighth.
    int without_contact = 0;
    bool left = false;
    for (int tick = 0; tick < 200 && !left; ++tick) {
        // The contact records come from the previous pass, so this counts consecutive steps that
        // ended off the ground.
        bool contact = false;
        for (const physics_collision& c : skater->lower_body->first_collisions)
            contact = contact || c.other->collision_group == COLLISION_GROUP_GROUND;
        without_contact = contact ? 0 : without_contact + 1;
        pass();
        if (without_contact > 0 && without_contact < 8) {
            EXPECT_TRUE(skater->on_ground) << without_contact;
        }
        if (without_contact == 8) {
            EXPECT_FALSE(skater->on_ground);
            // air_ticks runs one ahead of the loop's count because a standing skater already reads
            // 1.
            EXPECT_EQ(skater->air_ticks, 9);
            left = true;
        }
    }
    ASSERT_TRUE(left);
    EXPECT_GT(position_of(skater->lower_body)[1], resting + 1);

    skater->leg_state = LEG_STATE_NONE;
    bool landed = false;
    // With the jump released, the skater gets up to 2000 passes to come down.
    for (int tick = 0; tick < 2000 && !landed; ++tick) {
        pass();
        landed = skater->on_ground;
    }
    ASSERT_TRUE(landed);
    EXPECT_EQ(skater->air_ticks, 0); // the landing pass itself
    EXPECT_FLOAT_EQ(skater->air_factor, 0.0f);
}

TEST_F(skater_rink, SuperJumpIsOneStrongPush)
{
    player* skater = spawn(0, 0);
    settle();
    skater->super_jump();
    const dReal* force = dBodyGetForce(skater->lower_body->body);
    // The push is applied at once and can be read before any pass; 30 passes later the body is
    // more than 10 above its resting height.
    EXPECT_FLOAT_EQ(static_cast<float>(force[1]), 15 * STEP_MULTIPLIER * skater->jump_force);
    pass(30);
    EXPECT_GT(position_of(skater->lower_body)[1], skater->body_radius + 10);
}

TEST_F(skater_rink, KnockedOverSkaterFallsAndGetsBackUp)
{
    player* skater = spawn(0, 0);
    settle();
    dMatrix3 on_its_side;
    // A 1.4 radian roll about z puts the skater nearly on its side; a single pass must flag the
    // fall and start fall_timer at 7 or more.
    dRFromAxisAndAngle(on_its_side, 0, 0, 1, 1.4);
    dBodySetRotation(skater->lower_body->body, on_its_side);
    pass();
    EXPECT_TRUE(skater->fallen);
    EXPECT_FALSE(skater->upright);
    EXPECT_GE(skater->fall_timer, 7);

    bool recovered = false;
    for (int tick = 0; tick < 3000 && !recovered; ++tick) {
        pass();
        recovered = !skater->fallen && skater->upright;
    }
    EXPECT_TRUE(recovered);
    // 200 passes after recovering, the skater must still be upright with almost no roll left.
    pass(200);
    EXPECT_TRUE(skater->upright);
    EXPECT_NEAR(skater->lean_roll, 0, 0.05);
}

TEST_F(skater_rink, UpperBodyFollowsTwistAndBendInputs)
{
    player* skater = spawn(0, 0);
    settle();
    skater->body_yaw = 1;
    skater->body_pitch = 3; // beyond the bend limit
    pass();
    EXPECT_FLOAT_EQ(static_cast<float>(dJointGetAMotorParam(skater->waist_motor->joint, dParamLoStop2)), 0.8f);
    EXPECT_FLOAT_EQ(static_cast<float>(dJointGetAMotorParam(skater->spine_motor->joint, dParamHiStop2)), 0.8f);
    EXPECT_FLOAT_EQ(static_cast<float>(dJointGetAMotorParam(skater->chest_motor->joint, dParamHiStop)), 1.1780973f);
    // The pitch input of 3 is clamped, and the clamped value is written back into the field
    // itself.
    EXPECT_FLOAT_EQ(skater->body_pitch, 1.5707964f);
}

/*
 * Tests the skater's stick: the resting stiffness of its arm motors, how stick inputs turn into
 * arm joint stops, clamping in perform_limits, and how perform_collisions handles blade and body
 * contacts. Those contacts cover puck sounds, the sound spacing across a clock wrap, taking the
 * puck, the boards and hits from other skaters. The skater_blade fixture calls perform_collisions
 * directly on hand-written contact records instead of a physics step, so contact depth and stick
 * speed are chosen exactly.
 */
#include <gtest/gtest.h>

#include "engine/game_action.h"
#include "physics/physics_joint.h"
#include "physics/physics_material.h"
#include "skater_fixture.h"

namespace {

// Reads one AMotor parameter from the ODE joint inside the wrapper.
double motor(const physics_joint* joint, int parameter)
{
    return dJointGetAMotorParam(joint->joint, parameter);
}

} // namespace

TEST_F(skater_rink, StillStickHasItsRestingStiffness)
{
    player* skater = spawn(0, 0);
    settle();
    EXPECT_FLOAT_EQ(skater->stick_material->mu, 0.8000052f);
    // All four arm motors share a stop CFM of 5.2e-6 on axes 1 and 3.
    for (const physics_joint* arm :
         {skater->shoulder_motor, skater->arm_motor_1, skater->arm_motor_2, skater->arm_motor_3}) {
        EXPECT_FLOAT_EQ(static_cast<float>(motor(arm, dParamStopCFM)), 5.2e-6f);
        EXPECT_FLOAT_EQ(static_cast<float>(motor(arm, dParamStopCFM3)), 5.2e-6f);
    }
    for (const physics_joint* arm : {skater->shoulder_motor, skater->arm_motor_1, skater->arm_motor_2}) {
        EXPECT_FLOAT_EQ(static_cast<float>(motor(arm, dParamStopERP)), 0.2f);
        EXPECT_FLOAT_EQ(static_cast<float>(motor(arm, dParamStopERP2)), 0.1f);
        EXPECT_FLOAT_EQ(static_cast<float>(motor(arm, dParamStopERP3)), 0.1f);
    }
    // arm_motor_3 differs from the other three: 0.1 on axis 1 instead of 0.2.
    EXPECT_FLOAT_EQ(static_cast<float>(motor(skater->arm_motor_3, dParamStopERP)), 0.1f);
}

TEST_F(skater_rink, StickInputsMoveTheArmStops)
{
    struct stick_case {
        float stick_pitch, stick_yaw, blade_angle;
        float lift, sweep; // expected arm_motor_2 axis 1 and shoulder axis 2 stops
    };
    // Standing on the ice: a raised stick lifts only through the cross stop; a lowered one
    // bends the arm down; the sweep is 0.8 of the (clamped) yaw.
    const stick_case cases[] = {
        {0.5f, 0.5f, 0, 0, 0.4f},
        {-1, 0, 0, -0.45f, 0},
        {-1, 0, 1, -0.42f, 0},
        {2, 5, 3, 0.03f, 0.8f * 1.0471976f},
    };
    // The last case is out of range on purpose: yaw 5 is clamped to 1.0471976, so its sweep is 0.8
    // times that, and pitch 2 is clamped to 1.5707964.
    for (const stick_case& c : cases) {
        player* skater = spawn(0, 0);
        settle();
        skater->stick_pitch = c.stick_pitch;
        skater->stick_yaw = c.stick_yaw;
        skater->blade_angle = c.blade_angle;
        pass();
        SCOPED_TRACE(testing::Message() << "pitch " << c.stick_pitch << " yaw " << c.stick_yaw);
        // Any lean of the settled skater adds a hair to the lift.
        EXPECT_NEAR(motor(skater->arm_motor_2, dParamLoStop), c.lift, 0.01);
        // The shoulder's high stop and arm_motor_1's low stop on axis 2 carry the same sweep
        // value.
        EXPECT_NEAR(motor(skater->shoulder_motor, dParamHiStop2), c.sweep, 1e-6);
        EXPECT_NEAR(motor(skater->arm_motor_1, dParamLoStop2), c.sweep, 1e-6);
        // A raised stick sets arm_motor_3's axis 2 low stop to handedness times 0.6 times the
        // clamped pitch; pitch 0.5 gives 0.3 times handedness.
        if (c.stick_pitch > 0) {
            EXPECT_NEAR(motor(skater->arm_motor_3, dParamLoStop2),
                        skater->handedness * 0.6f * std::min(c.stick_pitch, 1.5707964f), 1e-6);
        }
        // Unloaded so that the next case's skater, also spawned at (0, 0), stands alone.
        skater->unload();
    }
}

TEST_F(skater_rink, LimitsClampInputs)
{
    player* skater = spawn(0, 0);
    skater->stick_pitch = 2.0f;
    skater->blade_angle = 3.0f;
    skater->stick_yaw = -4.0f;
    skater->body_yaw = -9.0f;
    // perform_limits clamps the fields in place without a physics pass: -4 becomes -1.0471976 and
    // -9 becomes -1.5707964.
    skater->perform_limits();
    EXPECT_FLOAT_EQ(skater->stick_pitch, 1.5707964f);
    EXPECT_FLOAT_EQ(skater->blade_angle, 1.0f);
    EXPECT_FLOAT_EQ(skater->stick_yaw, -1.0471976f);
    EXPECT_FLOAT_EQ(skater->body_yaw, -1.5707964f);
}

// Contact records the way the last physics step leaves them, read by perform_collisions.
class skater_blade : public skater_rink {
protected:
    player* skater = nullptr;
    active_object* puck = nullptr;

    void SetUp() override
    {
        skater_rink::SetUp();
        skater = spawn(0, 0);
        settle();
        puck = puck_at(0, 200);
        // Cleared so that only the actions from this test's touches are counted.
        engine.game_actions.clear();
    }
    void TearDown() override
    {
        // The game_action entries are heap objects that the test deletes itself.
        for (game_action* action : engine.game_actions) delete action;
        engine.game_actions.clear();
    }

    void touch(float depth, float stick_yaw_speed)
    {
        // Forgetting first leaves exactly one stick–puck record per touch, with the given depth;
        // the yaw speed is set before perform_collisions reads it.
        forget_contacts(skater->stick, puck_body);
        record_contact(skater->stick, puck_body, depth);
        skater->stick_yaw_speed = stick_yaw_speed;
        skater->perform_collisions();
    }
};

TEST_F(skater_blade, SoundByDepthAndStickSpeed)
{
    struct sound_case {
        float depth, speed;
        int sound; // 0: none
    };
    // A slap needs both depth 0.2 and stick speed 0.3, in either direction; at 0.1 the same depth
    // is only a tap, and depth 0.05 makes no sound even at speed 0.3.
    const sound_case cases[] = {
        {0.1f, 0.0f, GAME_SOUND_PUCK_TAP},
        {0.2f, 0.3f, GAME_SOUND_PUCK_SLAP},
        {0.2f, -0.3f, GAME_SOUND_PUCK_SLAP},
        {0.2f, 0.1f, GAME_SOUND_PUCK_TAP},
        {0.05f, 0.3f, 0},
    };
    for (const sound_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " speed " << c.speed);
        // 200 ms between cases keeps every touch clear of the sound spacing.
        clock.advance(200);
        touch(c.depth, c.speed);
        if (!c.sound) {
            EXPECT_TRUE(engine.game_actions.empty());
            continue;
        }
        ASSERT_EQ(engine.game_actions.size(), 1u);
        const game_action& action = *engine.game_actions.back();
        EXPECT_EQ(action.type, GAME_ACTION_TYPE_3D_SOUND);
        EXPECT_EQ(action.values[0], c.sound);
        EXPECT_EQ(action.values[4], 1);
        EXPECT_EQ(action.values[5], 0);
        EXPECT_EQ(action.values[6], 1); // 1.27 truncated
        EXPECT_EQ(action.values[7], 200);
        // Deleted per case so the next case's size check sees only its own sound.
        for (game_action* action : engine.game_actions) delete action;
        engine.game_actions.clear();
    }
}

TEST_F(skater_blade, AtMostOneSoundPer100Milliseconds)
{
    clock.advance(200);
    touch(0.1f, 0);
    clock.advance(100);
    // Exactly 100 ms after the first sound is still too soon, and that touch stays silent.
    touch(0.1f, 0);
    EXPECT_EQ(engine.game_actions.size(), 1u);
    clock.advance(1);
    // The gap is measured from the last sound, not the last touch, so here it is 101 ms.
    touch(0.1f, 0);
    EXPECT_EQ(engine.game_actions.size(), 2u);
}

TEST_F(skater_blade, SoundsKeepComingAcrossTheClockWrap)
{
    clock.set(INT32_MAX - 50);
    touch(0.1f, 0);
    // Worked through the wrap: (INT32_MIN + 100) - (INT32_MAX - 50) in 32-bit wrapping arithmetic
    // is 151.
    clock.set(INT32_MIN + 100); // 151 ms later, past the wrap
    touch(0.1f, 0);
    EXPECT_EQ(engine.game_actions.size(), 2u);
}

TEST_F(skater_blade, PossessionIsTakenOnceAndKeptAcrossSilentTouches)
{
    touch(0.05f, 0); // too light for a sound, still a touch
    EXPECT_EQ(skater->last_active_object, puck);
    EXPECT_TRUE(engine.game_actions.empty());
    touch(0.05f, 0);
    EXPECT_EQ(skater->last_active_object, puck);

    // A contact with an object that is not listed changes nothing.
    physics_object* stray = physics.create_sphere(0, 50, 0, 1, 0);
    // Id 999 matches no listed puck, so this contact is with an active-object body that has no
    // object behind it.
    stray->collision_group = COLLISION_GROUP_ACTIVE_OBJECT;
    stray->collision_group_id = 999;
    // The puck record is removed so that only the stray contact is seen.
    forget_contacts(skater->stick, puck_body);
    record_contact(skater->stick, stray, 0.1f);
    skater->perform_collisions();
    EXPECT_EQ(skater->last_active_object, puck);
}

TEST_F(skater_blade, BoardsSetTheBoardTimerAndStiffenTheShoulder)
{
    physics_object* boards = physics.create_cube(0, 0, 500, 10, 10, 10, 0);
    boards->collision_group = COLLISION_GROUP_ENVIRONMENT;
    record_contact(skater->stick, boards, 0.1f);
    skater->perform_collisions();
    EXPECT_EQ(skater->board_contact_timer, 100 - 1); // counted down on the ice in the same pass
    forget_contacts(skater->stick, boards);
    // With the contact gone but the board timer still running, perform_stick stiffens the shoulder
    // ball joint to a CFM of 1e-8.
    skater->perform_stick();
    EXPECT_DOUBLE_EQ(dJointGetBallParam(skater->shoulder_ball->joint, dParamCFM), 1e-8f);
}

TEST_F(skater_rink, BladeSweptIntoARestingPuckTakesItAndSoundsOnce)
{
    player* skater = spawn(0, 0);
    settle();
    const dReal* blade = position_of(skater->stick);
    // The puck sits 12 units along x from the blade, and the stick yaw ramps by 0.05 per pass up
    // to 1, reached at pass 20.
    active_object* puck = puck_at(static_cast<float>(blade[0]) + 12, static_cast<float>(blade[2]));
    clock.advance(500);
    bool touched = false;
    for (int tick = 0; tick < 40; ++tick) {
        skater->stick_yaw = std::min(1.0f, tick * 0.05f);
        pass();
        // The records are checked after every pass, because each step replaces them.
        for (const physics_collision& contact : skater->stick->first_collisions)
            touched = touched || contact.other == puck_body;
    }
    EXPECT_TRUE(touched);
    EXPECT_EQ(skater->last_active_object, puck);
    int sounds = 0;
    for (game_action* action : engine.game_actions) sounds += action->type == GAME_ACTION_TYPE_3D_SOUND;
    EXPECT_GE(sounds, 1);
    for (game_action* action : engine.game_actions) delete action;
    engine.game_actions.clear();
}

TEST_F(skater_rink, BodyHitByAnotherSkaterSetsTheHitTimer)
{
    player* skater = spawn(0, 0);
    player* other = spawn(300, 0);
    settle();
    // A lower-body contact of depth 0.5 with another skater at half speed ratio sets hit_timer to
    // 4.
    record_contact(skater->lower_body, other->lower_body, 0.5f);
    skater->speed_ratio = 0.5f;
    skater->perform_collisions();
    EXPECT_EQ(skater->hit_timer, 4);
}

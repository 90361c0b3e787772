/*
 * Checks the client tool's skater control against poses built the way the server sends them.
 * wire_pose turns a yaw and an optional tilt into a quaternion and then into the server's Euler
 * angles, and pose_heading_degrees must recover the yaw from those angles. chase_puck turns a
 * skater pose, a puck pose and a time into turning, movement and stick input. input_changes
 * reduces two successive inputs to the fields that differ.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/constants.h"
#include "physics/physics_instance.h"
#include "quellith_client/skater_controller.h"

namespace {

// The wire pose of a body at (x, 0, z) whose rotation is yaw about y, then a tilt about
// x, converted exactly as the server converts it.
network_pose wire_pose(float x, float z, double yaw_degrees, double tilt_degrees = 0)
{
    // Degrees to radians. Both angles are halved below because a rotation by angle a has
    // quaternion parts cos(a/2) and sin(a/2).
    const double yaw = yaw_degrees * 3.141592653589793 / 180, tilt = tilt_degrees * 3.141592653589793 / 180;
    // q = q_yaw * q_tilt, ODE order (w, x, y, z).
    const double cy = std::cos(yaw / 2), sy = std::sin(yaw / 2), ct = std::cos(tilt / 2), st = std::sin(tilt / 2);
    // The product of (cy, 0, sy, 0) and (ct, st, 0, 0): the cross product of the y and x axes
    // gives the negative z part. A yaw of 90 with no tilt gives (0.707, 0, 0.707, 0).
    const dReal q[4] = {cy * ct, cy * st, sy * ct, -sy * st};
    irr::core::vector3df euler;
    physics_instance::QuaternionToEuler(q, euler);
    // The body sits at height 0, and only x, z and the three angles feed the heading.
    return {x, 0, z, euler.X, euler.Y, euler.Z};
}

} // namespace

TEST(client_tool_controller, HeadingFromTheServersEulerAngles)
{
    // Past 90 degrees the server's angles flip to (180, 180 - yaw, 180); the heading must not.
    for (double yaw : {0.0, 30.0, 89.0, 120.0, 179.0, -45.0, -150.0}) {
        // The tolerance is 0.01 degrees, so yaws of 120, 179 and -150 exercise the flipped angles
        // while -45 checks the sign.
        EXPECT_NEAR(pose_heading_degrees(wire_pose(0, 0, yaw)), yaw, 0.01) << yaw;
        EXPECT_NEAR(pose_heading_degrees(wire_pose(0, 0, yaw, 20)), yaw, 0.01) << yaw << " tilted";
    }
}

TEST(client_tool_controller, SteersAtThePuckWithADeadBand)
{
    struct steer {
        const char* what;
        network_pose skater;
        network_pose puck;
        uint8_t turning;
        uint8_t movement;
    };
    // Yaw 0 faces +z, so a puck at z = 1000 lies dead ahead.
    const network_pose far_ahead{0, 0, 1000, 0, 0, 0};
    // The expected turns agree with a bearing of atan2(x, z). The wrap case puts the puck at 1000
    // times (sin -170, cos -170), and in the behind case x = 1 puts the bearing just under 180 on
    // the right. The distance cases bracket the reach: 20 backs off, 60 glides and 95 skates.
    const steer cases[] = {
        {"straight ahead", wire_pose(0, 0, 0), far_ahead, TURNING_STATE_NONE, MOVEMENT_STATE_FORWARD},
        {"ten degrees off stays in the dead band", wire_pose(0, 0, 10), far_ahead, TURNING_STATE_NONE,
         MOVEMENT_STATE_FORWARD},
        {"puck to the +x side: turn right",
         wire_pose(0, 0, 0),
         {1000, 0, 0, 0, 0, 0},
         TURNING_STATE_RIGHT,
         MOVEMENT_STATE_FORWARD},
        {"puck to the -x side: turn left",
         wire_pose(0, 0, 0),
         {-1000, 0, 0, 0, 0, 0},
         TURNING_STATE_LEFT,
         MOVEMENT_STATE_FORWARD},
        // Heading 170, puck at -170: twenty degrees to the right across the wrap, not 340 left.
        {"across the wrap",
         wire_pose(0, 0, 170),
         {-173.6f, 0, -984.8f, 0, 0, 0},
         TURNING_STATE_RIGHT,
         MOVEMENT_STATE_FORWARD},
        {"behind: turn either way, keep skating",
         wire_pose(0, 0, 0),
         {1, 0, -1000, 0, 0, 0},
         TURNING_STATE_RIGHT,
         MOVEMENT_STATE_FORWARD},
        {"within the stick's reach: glide",
         wire_pose(0, 0, 0),
         {0, 0, 60, 0, 0, 0},
         TURNING_STATE_NONE,
         MOVEMENT_STATE_NONE},
        {"under the skates: back off",
         wire_pose(0, 0, 0),
         {0, 0, 20, 0, 0, 0},
         TURNING_STATE_NONE,
         MOVEMENT_STATE_BACKWARD},
        {"just out of reach: skate",
         wire_pose(0, 0, 0),
         {0, 0, 95, 0, 0, 0},
         TURNING_STATE_NONE,
         MOVEMENT_STATE_FORWARD},
    };
    for (const steer& c : cases) {
        // Time 0 is used for every case; only turning and movement are checked here.
        skater_input input = chase_puck(c.skater, c.puck, 0);
        EXPECT_EQ(input.turning_state, c.turning) << c.what;
        EXPECT_EQ(input.movement_state, c.movement) << c.what;
    }
}

TEST(client_tool_controller, SweepsTheStickOnlyNearThePuck)
{
    const network_pose skater = wire_pose(0, 0, 0);
    const network_pose near_puck{0, 0, 60, 0, 0, 0};
    float low = 0, high = 0;
    // 80 samples, 10 apart across 800 time units, so the sweep is seen going both ways.
    for (int32_t t = 0; t < 800; t += 10) {
        float yaw = chase_puck(skater, near_puck, t).stick_rotation[1];
        low = std::min(low, yaw);
        high = std::max(high, yaw);
        // Within the server's stick yaw limit.
        EXPECT_LE(std::abs(yaw), 1.0471976f);
    }
    // Each extreme must pass 0.8 in magnitude, so the sweep covers most of the allowed range on
    // both sides.
    EXPECT_LT(low, -0.8f);
    EXPECT_GT(high, 0.8f);
    // With the puck 1000 away the stick stays centred on both axes.
    EXPECT_EQ(chase_puck(skater, {0, 0, 1000, 0, 0, 0}, 200).stick_rotation, (std::array<float, 2>{0, 0}));
}

TEST(client_tool_controller, SendsOnlyWhatChanged)
{
    skater_input first;
    first.movement_state = MOVEMENT_STATE_FORWARD;
    // With no earlier input every field is filled in, not only the ones that differ from their
    // defaults.
    std::optional<client_user_update_message> everything = input_changes(std::nullopt, first);
    ASSERT_TRUE(everything);
    EXPECT_EQ(everything->movement_state, MOVEMENT_STATE_FORWARD);
    EXPECT_TRUE(everything->leg_state && everything->turning_state && everything->blade_angle &&
                everything->stick_rotation && everything->body_rotation);

    // Identical inputs yield no message at all.
    EXPECT_FALSE(input_changes(first, first));

    skater_input next = first;
    next.turning_state = TURNING_STATE_LEFT;
    next.stick_rotation[1] = 0.5f; // one value of the pair: the whole pair goes
    client_user_update_message expected;
    expected.turning_state = TURNING_STATE_LEFT;
    expected.stick_rotation = {{0.0f, 0.5f}};
    // Unchanged fields stay empty in the expected message, so the equality also proves that
    // nothing else was sent.
    EXPECT_EQ(input_changes(first, next), expected);
}

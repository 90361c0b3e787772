#include <algorithm>
#include <cmath>

#include "objects/player.h"
#include "objects/player_joints.h"
#include "physics/physics_material.h"
#include "physics/physics_object.h"
#include "physics/rotation.h"

// The stick follows its three input angles through the arm motors' stops. How fast the
// inputs change makes the arm stiffer, the blade press harder and grip less: a shot is
// the blade driven through the puck by those stops within one step.

namespace {

constexpr float ROLL_LIMIT = 0.31415927f;

void set_all_axes(const physics_joint* motor, const int (&params)[3], float value)
{
    for (int axis = 0; axis < 3; ++axis) set_motor_param(motor, params, axis, value);
}

} // namespace

void player::perform_stick()
{
    stick_pitch_speed = 0.003f * stick_pitch_speed + (stick_pitch - stick_pitch_previous);
    stick_yaw_speed = 0.003f * stick_yaw_speed + (stick_yaw - stick_yaw_previous);
    stick_pitch_previous = stick_pitch;
    stick_yaw_previous = stick_yaw;
    const float p = std::fabs(stick_pitch_speed);
    const float w = std::fabs(stick_yaw_speed);

    // Against the boards the shoulder holds firmer.
    const bool bracing = board_contact_timer > 0 && on_ground;
    for (const physics_joint* ball : {shoulder_ball, arm_ball_1}) {
        dJointSetBallParam(ball->joint, dParamCFM, bracing ? 1e-8f : 0.0f);
        dJointSetBallParam(ball->joint, dParamCFM2, bracing ? 5e-7f : 0.001f);
        dJointSetBallParam(ball->joint, dParamCFM3, bracing ? 1e-8f : 0.0f);
    }

    stick_material->mu = std::fabs(0.8f - 4 * p) + stick_stop_cfm;

    const float softness = 1e-6f * w + stick_stop_cfm;
    for (const physics_joint* motor : {shoulder_motor, arm_motor_1, arm_motor_2, arm_motor_3})
        set_all_axes(motor, PLAYER_STOP_CFM, softness);

    const float e = 0.005f * w + 0.1f;
    for (const physics_joint* motor : {shoulder_motor, arm_motor_1, arm_motor_2}) {
        set_motor_param(motor, PLAYER_STOP_ERP, 0, 2 * e);
        set_motor_param(motor, PLAYER_STOP_ERP, 1, e);
        set_motor_param(motor, PLAYER_STOP_ERP, 2, e);
    }
    set_all_axes(arm_motor_3, PLAYER_STOP_ERP, e);

    set_motor_stops(stick_motor, 0, 0.10681415f * std::fabs(blade_angle) * 0.95f);
    set_motor_stops(stick_motor, 2, 0.7382743f * blade_angle * 0.95f);
    set_motor_stops(stick_motor, 1, 0.40840706f * blade_angle * 0.95f);

    float lift = stick_pitch > 0 ? stick_pitch * 0.65f : stick_pitch * 0.45f;
    if (stick_pitch > -0.8f) dBodyAddForce(stick->body, 0, -5 * STEP_MULTIPLIER * body_mass * w, 0);

    float roll = 0;
    if (on_ground) {
        roll = range_float(-0.9f * lean_roll, -ROLL_LIMIT, ROLL_LIMIT);
        lift = lift + 0.1f * std::fabs(lean_pitch);
    }
    if (air_ticks > 14) {
        lift = std::min(lift, (air_ticks - 15) * 0.007f);
    } else if (stick_pitch > 0) {
        lift = 0;
    }

    const float sweep = max_float(0.8f * stick_yaw, PLAYER_HALF_PI);
    set_motor_stops(shoulder_motor, 1, sweep);
    set_motor_stops(arm_motor_1, 1, sweep);

    const float raise = max_float(lift + 0.03f * std::fabs(blade_angle), PLAYER_HALF_PI);
    // Set twice on purpose: only the second arm motor lifts the stick, unlike the sweep and
    // tilt below, which drive two motors each. The repeat writes the same two stops again,
    // so it changes nothing; it is kept rather than "corrected" to another motor, which
    // would change how the stick lifts.
    set_motor_stops(arm_motor_2, 0, raise);
    set_motor_stops(arm_motor_2, 0, raise);

    const float tilt = max_float(roll, PLAYER_QUARTER_PI);
    set_motor_stops(shoulder_motor, 2, tilt);
    set_motor_stops(arm_motor_1, 2, tilt);

    if (stick_pitch > 0) set_motor_stops(arm_motor_3, 1, handedness * (0.6f * stick_pitch));
}

#include "quellith_client/skater_controller.h"

#include <cmath>

#include "common/constants.h"

namespace {

constexpr double DEGREES_PER_RADIAN = 180.0 / 3.141592653589793;

// A heading error up to this many degrees is left alone, as the server's bots do, so the
// skater does not weave from side to side.
constexpr float TURN_DEAD_BAND_DEGREES = 15.0f;
// In world units: the stick blade reaches about 62 units ahead of the body. Between these
// distances the blade can meet the puck, so the skater glides and sweeps; further off it
// skates closer, and nearer it backs off, since a puck under the skates is out of reach.
constexpr float REACH_NEAR = 40.0f;
constexpr float REACH_FAR = 90.0f;
// One sweep from one side to the other and back, and how far it goes (the server limits
// the stick's yaw to about 1.05 radians).
constexpr int32_t SWEEP_PERIOD_MS = 800;
constexpr float SWEEP_YAW = 0.9f;

float wrapped_degrees(float degrees)
{
    float wrapped = std::fmod(degrees + 180.0f, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    return wrapped - 180.0f;
}

} // namespace

float pose_heading_degrees(const network_pose& pose)
{
    // The wire angles are the rotation R = Rz(z) * Ry(y) * Rx(x); its forward axis is R's
    // third column.
    const double x = pose[3] / DEGREES_PER_RADIAN, y = pose[4] / DEGREES_PER_RADIAN, z = pose[5] / DEGREES_PER_RADIAN;
    const double forward_x = std::cos(z) * std::sin(y) * std::cos(x) + std::sin(z) * std::sin(x);
    const double forward_z = std::cos(y) * std::cos(x);
    return static_cast<float>(std::atan2(forward_x, forward_z) * DEGREES_PER_RADIAN);
}

skater_input chase_puck(const network_pose& lower_body, const network_pose& puck, int32_t now_ms)
{
    skater_input input;
    const float dx = puck[0] - lower_body[0];
    const float dz = puck[2] - lower_body[2];
    const float distance = std::hypot(dx, dz);
    const float target = static_cast<float>(std::atan2(dx, dz) * DEGREES_PER_RADIAN);
    const float error = wrapped_degrees(target - pose_heading_degrees(lower_body));

    // Turning right raises the heading.
    if (error > TURN_DEAD_BAND_DEGREES)
        input.turning_state = TURNING_STATE_RIGHT;
    else if (error < -TURN_DEAD_BAND_DEGREES)
        input.turning_state = TURNING_STATE_LEFT;

    if (distance > REACH_FAR) {
        input.movement_state = MOVEMENT_STATE_FORWARD;
    } else if (distance < REACH_NEAR) {
        input.movement_state = MOVEMENT_STATE_BACKWARD;
    } else {
        input.movement_state = MOVEMENT_STATE_NONE;
        const double phase = 2 * 3.141592653589793 * (now_ms % SWEEP_PERIOD_MS) / SWEEP_PERIOD_MS;
        input.stick_rotation = {0.0f, static_cast<float>(SWEEP_YAW * std::sin(phase))};
    }
    return input;
}

std::optional<client_user_update_message> input_changes(const std::optional<skater_input>& sent,
                                                        const skater_input& next)
{
    if (sent && *sent == next) return std::nullopt;
    client_user_update_message message;
    if (!sent || sent->leg_state != next.leg_state) message.leg_state = next.leg_state;
    if (!sent || sent->movement_state != next.movement_state) message.movement_state = next.movement_state;
    if (!sent || sent->turning_state != next.turning_state) message.turning_state = next.turning_state;
    if (!sent || sent->blade_angle != next.blade_angle) message.blade_angle = next.blade_angle;
    if (!sent || sent->stick_rotation != next.stick_rotation) message.stick_rotation = next.stick_rotation;
    if (!sent || sent->body_rotation != next.body_rotation) message.body_rotation = next.body_rotation;
    return message;
}

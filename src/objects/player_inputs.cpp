#include <cmath>

#include "objects/player.h"
#include "objects/player_joints.h"
#include "physics/rotation.h"

// The inputs a client's control message or the bot driver sets, held finite and in range
// before anything reads them.

namespace {

constexpr float THIRD_PI = 1.0471976f;
constexpr float BLADE_ANGLE_LIMIT = 1.0f;

// A NaN or an infinity is no change: the input keeps its last accepted value.
void accept_input(float& input, float& accepted, float lo, float hi)
{
    if (!std::isfinite(input)) input = accepted;
    input = range_float(input, lo, hi);
    accepted = input;
}

} // namespace

void player::perform_limits()
{
    accept_input(body_pitch, accepted_body_pitch, -PLAYER_HALF_PI, PLAYER_HALF_PI);
    accept_input(body_yaw, accepted_body_yaw, -PLAYER_HALF_PI, PLAYER_HALF_PI);
    accept_input(stick_yaw, accepted_stick_yaw, -THIRD_PI, THIRD_PI);
    accept_input(stick_pitch, accepted_stick_pitch, -PLAYER_HALF_PI, PLAYER_HALF_PI);
    accept_input(blade_angle, accepted_blade_angle, -BLADE_ANGLE_LIMIT, BLADE_ANGLE_LIMIT);
}

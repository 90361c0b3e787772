#include <cmath>

#include "common/constants.h"
#include "objects/player.h"
#include "physics/physics_object.h"
#include "physics/rotation.h"

// The bot driver's turn inside a skater's pass, between standing upright and skating:
// it sets the skater's inputs the way a client's control message would. A bot skates
// forward and steers for centre ice; stick and body angles keep their last values.
void player::perform_bot()
{
    leg_state = LEG_STATE_NONE;
    movement_state = MOVEMENT_STATE_FORWARD;
    bot_face_position(0.0f, 0.0f);
}

void player::bot_face_position(float target_x, float target_z)
{
    if (!lower_body || !lower_body->body) return;
    const dReal* at = dBodyGetPosition(lower_body->body);
    const float target = static_cast<float>(std::atan2(target_x - at[0], target_z - at[2]) * ROTATION_RAD_TO_DEG);
    const float current = dBodyGetPitchYawRoll(lower_body->body).Y * ROTATION_RAD_TO_DEG;
    // Fifteen degrees each side count as on course, so the bot does not weave.
    turning_state = TURNING_STATE_NONE;
    if (target - 15 > current)
        turning_state = TURNING_STATE_RIGHT;
    else if (current > target + 15)
        turning_state = TURNING_STATE_LEFT;
}

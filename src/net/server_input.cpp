#include "net/server_input.h"

#include "objects/player.h"

void apply_client_input(player& skater, const client_user_update_message& message)
{
    // Values land in the input fields unfiltered; the skater's own guard treats a value
    // that is no number as no change when it uses them.
    if (message.leg_state) skater.leg_state = *message.leg_state;
    if (message.movement_state) skater.movement_state = *message.movement_state;
    if (message.turning_state) skater.turning_state = *message.turning_state;
    if (message.blade_angle) skater.blade_angle = *message.blade_angle;
    if (message.stick_rotation) {
        skater.stick_pitch = (*message.stick_rotation)[0];
        skater.stick_yaw = (*message.stick_rotation)[1];
    }
    if (message.body_rotation) {
        skater.body_pitch = (*message.body_rotation)[0];
        skater.body_yaw = (*message.body_rotation)[1];
    }
}

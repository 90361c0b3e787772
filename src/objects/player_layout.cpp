/*
 * Computes where each part of a skater is placed for a spawn point, using offsets scaled by the
 * body radius and the stick and blade sizes.
 */
#include "objects/player_layout.h"

#include <cmath>

#include "app/game_instance.h"
#include "objects/player.h"

player_layout skater_layout(const player& skater, float x, float y, float z)
{
    const float r = skater.body_radius;
    const float h = skater.handedness;
    const float s = skater.stick_side_offset;
    const float l = skater.stick_length;
    const float f = skater.stick_forward_offset;
    const float blade_height = skater.blade_height;
    player_layout layout{};
    layout.lower_body = {x, y, z};
    // With r = 0.5 and x = 0, the hips sit at x = -0.375 and x = +0.375, 0.5 above y.
    layout.lower_body_left = {x - 0.75f * r, y + r, z};
    layout.lower_body_right = {x + 0.75f * r, y + r, z};
    // The client's copy starts at the spawn point itself; its poses come from the server.
    bool client_mode = skater.game && skater.game->network_type == 1;
    layout.upper_body = {x, client_mode ? y : y + 2 * r, z};
    layout.spine = {x, y + 2 * r, z};
    layout.upper_body_left = layout.lower_body_left;
    layout.upper_body_right = layout.lower_body_right;
    layout.head = {x, y + 3.85f * r, z + 0.25f * r};
    // The side offset s times the handedness h puts the stick on one side; with h = -1 it is
    // mirrored to the other side.
    layout.stick = {x - s * h, y - r / 2 - 0.3f * blade_height, z + l + f};
    layout.arm_1 = {x - s * h, y + 3 * r, z};
    layout.arm_2 = {x - s * h, y + 3 * r, z + f + r / 3};
    layout.arm_3 = {x - s * h, y + 3 * r, z + f - 0.9f * r};
    // Taking fabs(s) means only h chooses the side, whatever sign s has.
    layout.arm_4 = {x + 4.42f * std::fabs(s) * h, y - r / 2, z + f + 0.9f * l};
    layout.arm_5 = {x - 1.1f * r * h, y - r / 2 - blade_height / 2, z + f + l + skater.blade_length / 2};
    return layout;
}

#pragma once

class player;

// Where each body of a skater is built for a spawn point: laid out facing +z, the
// side offsets mirrored by the handedness. Shared by building and re-spawning.
struct player_point {
    float x, y, z;
};

struct player_layout {
    player_point lower_body, lower_body_left, lower_body_right, upper_body, spine, upper_body_left, upper_body_right,
        head, stick, arm_1, arm_2, arm_3, arm_4, arm_5;
};

player_layout skater_layout(const player& skater, float x, float y, float z);

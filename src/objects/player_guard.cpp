#include "objects/player.h"
#include "objects/player_layout.h"
#include "objects/player_parts.h"
#include "physics/body_state.h"
#include "physics/physics_object.h"

// The guard after each physics step: a skater whose body has gone to NaN or infinity is
// rebuilt in place from its spawn layout before the numbers spread through contacts.

bool player::body_is_finite() const
{
    for (const skater_part& row : SKATER_PARTS) {
        const physics_object* part = this->*row.part;
        if (part && part->body && !body_state_is_finite(part->body)) return false;
    }
    return true;
}

void player::respawn()
{
    if (!initialized) return;
    const player_layout at = skater_layout(*this, spawn_x, spawn_y, spawn_z);
    dMatrix3 rotation;
    dRFromAxisAndAngle(rotation, 0, 1, 0, spawn_yaw);
    // Riders have no body of their own: they come back with their carriers.
    for (const skater_part& row : SKATER_PARTS) {
        physics_object* part = this->*row.part;
        if (!part || !part->body) continue;
        const player_point& where = at.*row.at;
        put_body_at_rest(part->body, where.x, where.y, where.z);
        dBodySetRotation(part->body, rotation);
    }

    // The motion state is rebuilt from scratch too: any of it may hold the bad numbers.
    on_ground = false;
    air_ticks = 0;
    fallen = false;
    fall_timer = 0;
    recovery = 0;
    crouching = false;
    upright = false;
    skate_power = 0.5f;
    crouch_depth = 0;
    air_factor = 0;
    speed_ratio = 0;
    forward_speed = 0;
    lean_pitch = 0;
    lean_roll = 0;
    // Held stick angles carry on without a burst of stick speed.
    stick_pitch_previous = accepted_stick_pitch;
    stick_yaw_previous = accepted_stick_yaw;
    stick_pitch_speed = stick_yaw_speed = 0;
    hit_timer = 0;
}

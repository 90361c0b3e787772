#include "objects/player.h"
#include "objects/player_layout.h"
#include "physics/body_state.h"
#include "physics/physics_object.h"

// The guard after each physics step: a skater whose body has gone to NaN or infinity is
// rebuilt in place from its spawn layout before the numbers spread through contacts.

bool player::body_is_finite() const
{
    for (const physics_object* part : {lower_body, upper_body, stick, spine_lower, spine_upper, arm_1, arm_2, arm_3,
                                       arm_4, arm_5})
        if (part && part->body && !body_state_is_finite(part->body)) return false;
    return true;
}

void player::respawn()
{
    if (!initialized) return;
    const player_layout at = skater_layout(*this, spawn_x, spawn_y, spawn_z);
    dMatrix3 rotation;
    dRFromAxisAndAngle(rotation, 0, 1, 0, spawn_yaw);
    struct placed {
        physics_object* part;
        player_point where;
    };
    const placed bodies[] = {{lower_body, at.lower_body}, {upper_body, at.upper_body}, {stick, at.stick},
                             {spine_lower, at.spine},     {spine_upper, at.spine},     {arm_1, at.arms[0]},
                             {arm_2, at.arms[1]},         {arm_3, at.arms[2]},         {arm_4, at.arms[3]},
                             {arm_5, at.arms[4]}};
    for (const placed& body : bodies) {
        if (!body.part || !body.part->body) continue;
        put_body_at_rest(body.part->body, body.where.x, body.where.y, body.where.z);
        dBodySetRotation(body.part->body, rotation);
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

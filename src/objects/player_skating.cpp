#include <cmath>

#include "objects/player.h"
#include "physics/physics_material.h"
#include "physics/physics_object.h"

// Skating: edge grip, hockey stop, crouch, lean, pushing, turning and jumping, all as
// forces and torques on the lower body; the skater has no velocity control of its own.

namespace {

constexpr float K = STEP_MULTIPLIER;

// |trunc(v)| for any float: the grip force counts whole units of sideways speed, and a
// huge speed must not overflow an integer conversion.
float whole_units(float v)
{
    return std::fabs(std::trunc(v));
}

} // namespace

void player::perform_movement()
{
    dBodyID body = lower_body->body;
    const dReal* angular = dBodyGetAngularVel(body);
    const float wy = static_cast<float>(angular[1]);
    const dReal* linear = dBodyGetLinearVel(body);
    dVector3 local;
    dBodyVectorFromWorld(body, linear[0], linear[1], linear[2], local);
    const float vx = static_cast<float>(local[0]); // sideways
    const float vz = static_cast<float>(local[2]); // forward
    const float m = body_mass;

    forward_speed = vz;
    if (!crouching) skate_direction = forward_speed < 0 ? -1 : 1;
    speed_ratio = forward_speed / speed_scale;
    const float a = std::fabs(forward_speed);
    const float q = std::fabs(speed_ratio);

    crouching = false;
    if (on_ground && leg_state == LEG_STATE_CROUCH) {
        crouching = true;
        skate_power *= 0.5f;
        crouch_depth = std::min(crouch_depth + 0.005f, 1.0f);
    }
    if (!crouching && crouch_depth > 0) crouch_depth *= 0.97f;

    if (on_ground)
        air_factor = air_factor >= 0.1f ? air_factor * 0.9f : 0.0f;
    else
        air_factor = std::min(air_factor + 0.01f, 1.0f);

    const bool stopping = movement_state == MOVEMENT_STATE_STOPPED;
    if (on_ground && !crouching && upright && !stopping) {
        dBodyAddRelForce(body, m * skate_power * vx * -420.0f, 0, 0);
        dBodyAddRelForce(body, 0, 0, skate_direction * m * skate_power * 28 * whole_units(vx));
    }
    if (on_ground && upright && stopping) {
        dBodyAddRelForce(body, 0, 0, m * skate_power * -vz * 30);
        dBodyAddRelForce(body, m * skate_power * -vx * 42, 0, 0);
    }
    if (skate_power < 1 && !crouching) skate_power = std::min(skate_power + 0.01f, 1.0f);

    lower_body_material->soft_cfm = m * crouch_depth * 0.00019f + 5e-8f;
    lower_body_material->soft_erp = 5e-8f;

    for (dBodyID damped : {body, upper_body->body}) {
        dBodySetLinearDamping(damped, 0.0001);
        dBodySetAngularDamping(damped, 0.0001);
    }

    if (!crouching)
        dBodyAddRelTorque(body, q * 1400 * K, 0, 0);
    else if (upright)
        dBodyAddRelTorque(body, K * (2200 - 1000 * stick_pitch) * std::fabs(crouch_depth), 0, -30 * wy * K);

    if (upright) {
        const bool pushing = on_ground && !crouching && a < speed_scale;
        if (movement_state == MOVEMENT_STATE_FORWARD) {
            if (vz < 0) dBodyAddRelForce(body, 0, 0, 4 * K * skate_force);
            if (pushing) dBodyAddRelForce(body, 0, 0, 2 * K * skate_force);
        } else if (movement_state == MOVEMENT_STATE_BACKWARD) {
            if (vz > 0) dBodyAddRelForce(body, 0, 0, -4 * K * skate_force);
            if (pushing) dBodyAddRelForce(body, 0, 0, -2 * K * skate_force);
        }
    }

    const float t = turn_torque;
    const float l = turn_rate_limit;
    const float carve = (t - 0.5f * q * t - 0.5f * skate_direction * body_pitch * t) * K;
    if (turning_state == TURNING_STATE_LEFT) {
        if (stopping && on_ground && !crouching) {
            dBodyAddRelTorque(body, 0, 0.3f * t * K, 0);
            dBodyAddRelForce(body, -7 * K * skate_force, 0, 0);
        } else if (!crouching) {
            if (on_ground && upright) {
                if (wy > -l) dBodyAddTorque(body, 0, -carve, 0);
                dBodyAddRelTorque(body, 0, 0, -0.0038f * m * forward_speed * wy * K);
            } else if (!stopping && upright && wy > -1.75f * l) {
                dBodyAddRelTorque(body, 0, -0.02f * m * t * K, 0);
            }
        } else if (wy > -4 * l) {
            dBodyAddTorque(body, 0, -0.61f * (crouch_depth + 1) * t * K, 0);
            dBodyAddRelTorque(body, 0, 0, skate_direction * (-2 * q - 6) * wy * K);
        }
    } else if (turning_state == TURNING_STATE_RIGHT) {
        if (stopping && on_ground && !crouching) {
            dBodyAddTorque(body, 0, -0.3f * t * K, 0);
            dBodyAddRelForce(body, 7 * K * skate_force, 0, 0);
        } else if (!crouching) {
            if (on_ground && upright) {
                if (wy < l) dBodyAddTorque(body, 0, carve, 0);
                dBodyAddRelTorque(body, 0, 0, -0.0038f * m * forward_speed * wy * K);
            } else if (!stopping && upright && wy < 1.75f * l) {
                dBodyAddRelTorque(body, 0, 0.02f * m * t * K, 0);
            }
        } else if (wy < 4 * l) {
            dBodyAddTorque(body, 0, 0.61f * (crouch_depth + 1) * t * K, 0);
            dBodyAddRelTorque(body, 0, 0, skate_direction * (-2 * q - 6) * wy * K);
        }
    } else {
        dBodyAddRelTorque(body, 0, -2 * m * wy * K, 0);
    }

    if (leg_state == LEG_STATE_JUMP && on_ground) {
        dBodyAddForce(body, 0, K * jump_force, 0);
        dBodyAddForce(upper_body->body, 0, 0.001f * K * jump_force, 0);
        dBodyAddRelTorque(body, K * jump_force, 0, 0);
    }
}

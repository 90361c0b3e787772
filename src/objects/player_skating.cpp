#include <algorithm>
#include <cmath>

#include "objects/player.h"
#include "physics/physics_material.h"
#include "physics/physics_object.h"

// Skating: crouch, edge grip, hockey stop, lean, pushing, turning and jumping, all as
// forces and torques on the lower body; the skater has no velocity control of its own.
// Every force already carries the step multiplier the world's units need; forces and
// torques per unit of mass are multiplied by the body mass.

namespace {

constexpr float K = STEP_MULTIPLIER;

// Crouching halves the skating power each pass it starts or lasts; the crouch deepens by
// a step per pass and eases off by a share per pass once released.
constexpr float CROUCH_POWER_KEEP = 0.5f;
constexpr float CROUCH_RATE = 0.005f;
constexpr float CROUCH_RELEASE = 0.97f;
// The skating power a skater gets back per pass, up to full.
constexpr float SKATE_POWER_RECOVERY = 0.01f;
// How far in the air the skater is: it builds per pass off the ice and fades on landing.
constexpr float AIR_FACTOR_RATE = 0.01f;
constexpr float AIR_FACTOR_LANDING_DECAY = 0.9f;
constexpr float AIR_FACTOR_GONE = 0.1f;

// The edges: sideways speed is gripped away and, a whole unit at a time, turned into
// speed along the skating direction.
constexpr float EDGE_GRIP = 420.0f;
constexpr float EDGE_CARVE = 28.0f;
// A hockey stop brakes the forward speed and grips the sideways speed, both weaker.
constexpr float STOP_BRAKE = 30.0f;
constexpr float STOP_GRIP = 42.0f;
// The ice gives under a crouch: the lower body's contact softness per unit of mass and
// crouch depth, over a floor that also serves as its ERP.
constexpr float CROUCH_ICE_SOFTNESS = 0.00019f;
constexpr float ICE_SOFTNESS = 5e-8f;
constexpr double BODY_DAMPING = 0.0001;

// Leaning: forward with the speed ratio; crouched, with a torque that stick pitch eases
// and a damping of the spin.
constexpr float SPEED_LEAN = 1400.0f;
constexpr float CROUCH_LEAN = 2200.0f;
constexpr float CROUCH_LEAN_PER_STICK_PITCH = 1000.0f;
constexpr float CROUCH_SPIN_DAMPING = 30.0f;

// Pushing, in units of the skate force: harder while still moving the other way.
constexpr float STRIDE_PUSH = 2.0f;
constexpr float REVERSING_PUSH = 4.0f;

// Turning. A carve loses half its torque at full speed ratio and with the body's pitch,
// and rolls the skater into the turn; spins are capped at multiples of turn_rate_limit.
constexpr float CARVE_SPEED_LOSS = 0.5f;
constexpr float CARVE_PITCH_LOSS = 0.5f;
constexpr float CARVE_ROLL = 0.0038f;
constexpr float STOP_TURN_TORQUE = 0.3f;
constexpr float STOP_TURN_SLIDE = 7.0f;
constexpr float AIR_TURN_TORQUE = 0.02f;
constexpr float AIR_TURN_RATE_LIMIT = 1.75f;
constexpr float CROUCH_TURN_TORQUE = 0.61f;
constexpr float CROUCH_TURN_RATE_LIMIT = 4.0f;
constexpr float CROUCH_TURN_ROLL = 6.0f;
constexpr float CROUCH_TURN_ROLL_PER_SPEED = 2.0f;
// Without a turning input the spin about the vertical is braked.
constexpr float SPIN_BRAKE = 2.0f;
// The upper body's share of a jump's lift.
constexpr float UPPER_BODY_JUMP_SHARE = 0.001f;

// |trunc(v)| for any float: the grip force counts whole units of sideways speed, and a
// huge speed must not overflow an integer conversion.
float whole_units(float v)
{
    return std::fabs(std::trunc(v));
}

// The lower body's motion this pass: spin about the vertical, speed in its own frame.
struct skate_motion {
    float wy;
    float vx; // sideways
    float vz; // forward
};

skate_motion read_motion(dBodyID body)
{
    const dReal* angular = dBodyGetAngularVel(body);
    const dReal* linear = dBodyGetLinearVel(body);
    dVector3 local;
    dBodyVectorFromWorld(body, linear[0], linear[1], linear[2], local);
    return {static_cast<float>(angular[1]), static_cast<float>(local[0]), static_cast<float>(local[2])};
}

void crouch(player& skater)
{
    skater.crouching = false;
    if (skater.on_ground && skater.leg_state == LEG_STATE_CROUCH) {
        skater.crouching = true;
        skater.skate_power *= CROUCH_POWER_KEEP;
        skater.crouch_depth = std::min(skater.crouch_depth + CROUCH_RATE, 1.0f);
    }
    if (!skater.crouching && skater.crouch_depth > 0) skater.crouch_depth *= CROUCH_RELEASE;
}

void update_air_factor(player& skater)
{
    if (skater.on_ground)
        skater.air_factor = skater.air_factor >= AIR_FACTOR_GONE ? skater.air_factor * AIR_FACTOR_LANDING_DECAY : 0.0f;
    else
        skater.air_factor = std::min(skater.air_factor + AIR_FACTOR_RATE, 1.0f);
}

void bite_edges(player& skater, dBodyID body, const skate_motion& motion)
{
    const float m = skater.body_mass;
    const float power = skater.skate_power;
    const bool stopping = skater.movement_state == MOVEMENT_STATE_STOPPED;
    if (skater.on_ground && !skater.crouching && skater.upright && !stopping) {
        dBodyAddRelForce(body, m * power * motion.vx * -EDGE_GRIP, 0, 0);
        dBodyAddRelForce(body, 0, 0, skater.skate_direction * m * power * EDGE_CARVE * whole_units(motion.vx));
    }
    if (skater.on_ground && skater.upright && stopping) {
        dBodyAddRelForce(body, 0, 0, m * power * -motion.vz * STOP_BRAKE);
        dBodyAddRelForce(body, m * power * -motion.vx * STOP_GRIP, 0, 0);
    }
}

void lean(player& skater, dBodyID body, const skate_motion& motion, float q)
{
    if (!skater.crouching)
        dBodyAddRelTorque(body, q * SPEED_LEAN * K, 0, 0);
    else if (skater.upright)
        dBodyAddRelTorque(
            body, K * (CROUCH_LEAN - CROUCH_LEAN_PER_STICK_PITCH * skater.stick_pitch) * std::fabs(skater.crouch_depth),
            0, -CROUCH_SPIN_DAMPING * motion.wy * K);
}

void push(player& skater, dBodyID body, const skate_motion& motion, float a)
{
    if (!skater.upright) return;
    const bool pushing = skater.on_ground && !skater.crouching && a < skater.speed_scale;
    const float force = skater.skate_force;
    if (skater.movement_state == MOVEMENT_STATE_FORWARD) {
        if (motion.vz < 0) dBodyAddRelForce(body, 0, 0, REVERSING_PUSH * K * force);
        if (pushing) dBodyAddRelForce(body, 0, 0, STRIDE_PUSH * K * force);
    } else if (skater.movement_state == MOVEMENT_STATE_BACKWARD) {
        if (motion.vz > 0) dBodyAddRelForce(body, 0, 0, -REVERSING_PUSH * K * force);
        if (pushing) dBodyAddRelForce(body, 0, 0, -STRIDE_PUSH * K * force);
    }
}

// Left and right mirror each other: `side` is -1 for left, 1 for right.
void turn(player& skater, dBodyID body, const skate_motion& motion, float q, float side)
{
    const float m = skater.body_mass;
    const float t = skater.turn_torque;
    const float l = skater.turn_rate_limit;
    const float wy = motion.wy;
    const bool stopping = skater.movement_state == MOVEMENT_STATE_STOPPED;
    const float carve =
        (t - CARVE_SPEED_LOSS * q * t - CARVE_PITCH_LOSS * skater.skate_direction * skater.body_pitch * t) * K;
    if (stopping && skater.on_ground && !skater.crouching) {
        if (side < 0)
            dBodyAddRelTorque(body, 0, STOP_TURN_TORQUE * t * K, 0);
        else
            dBodyAddTorque(body, 0, -STOP_TURN_TORQUE * t * K, 0);
        dBodyAddRelForce(body, side * STOP_TURN_SLIDE * K * skater.skate_force, 0, 0);
    } else if (!skater.crouching) {
        if (skater.on_ground && skater.upright) {
            if (side * wy < l) dBodyAddTorque(body, 0, side * carve, 0);
            dBodyAddRelTorque(body, 0, 0, -CARVE_ROLL * m * skater.forward_speed * wy * K);
        } else if (!stopping && skater.upright && side * wy < AIR_TURN_RATE_LIMIT * l) {
            dBodyAddRelTorque(body, 0, side * AIR_TURN_TORQUE * m * t * K, 0);
        }
    } else if (side * wy < CROUCH_TURN_RATE_LIMIT * l) {
        dBodyAddTorque(body, 0, side * CROUCH_TURN_TORQUE * (skater.crouch_depth + 1) * t * K, 0);
        dBodyAddRelTorque(body, 0, 0,
                          skater.skate_direction * (-CROUCH_TURN_ROLL_PER_SPEED * q - CROUCH_TURN_ROLL) * wy * K);
    }
}

} // namespace

void player::perform_movement()
{
    dBodyID body = lower_body->body;
    const skate_motion motion = read_motion(body);
    const float m = body_mass;

    forward_speed = motion.vz;
    if (!crouching) skate_direction = forward_speed < 0 ? -1 : 1;
    speed_ratio = forward_speed / speed_scale;
    const float a = std::fabs(forward_speed);
    const float q = std::fabs(speed_ratio);

    crouch(*this);
    update_air_factor(*this);
    bite_edges(*this, body, motion);
    if (skate_power < 1 && !crouching) skate_power = std::min(skate_power + SKATE_POWER_RECOVERY, 1.0f);

    lower_body_material->soft_cfm = m * crouch_depth * CROUCH_ICE_SOFTNESS + ICE_SOFTNESS;
    lower_body_material->soft_erp = ICE_SOFTNESS;
    for (dBodyID damped : {body, upper_body->body}) {
        dBodySetLinearDamping(damped, BODY_DAMPING);
        dBodySetAngularDamping(damped, BODY_DAMPING);
    }

    lean(*this, body, motion, q);
    push(*this, body, motion, a);
    if (turning_state == TURNING_STATE_LEFT)
        turn(*this, body, motion, q, -1);
    else if (turning_state == TURNING_STATE_RIGHT)
        turn(*this, body, motion, q, 1);
    else
        dBodyAddRelTorque(body, 0, -SPIN_BRAKE * m * motion.wy * K, 0);

    if (leg_state == LEG_STATE_JUMP && on_ground) {
        dBodyAddForce(body, 0, K * jump_force, 0);
        dBodyAddForce(upper_body->body, 0, UPPER_BODY_JUMP_SHARE * K * jump_force, 0);
        dBodyAddRelTorque(body, K * jump_force, 0, 0);
    }
}

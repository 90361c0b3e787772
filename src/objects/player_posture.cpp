#include <algorithm>
#include <cmath>

#include "objects/player.h"
#include "objects/player_joints.h"
#include "physics/physics_object.h"
#include "physics/rotation.h"

// Posture: the upper body's twist and bend from the inputs, and the righting torques and
// damping that keep the lower body upright, with falling and getting up again. Every
// torque already carries the step multiplier the world's units need.

namespace {

constexpr float K = STEP_MULTIPLIER;

// The body's twist is split over the waist and the spine, each taking this share of it;
// the bend is at the chest, which folds forward further than back.
constexpr float TWIST_SHARE = 0.8f;
constexpr float CHEST_BEND_MAX = 1.1780973f;

// Leaning further than these (radians) counts as fallen.
constexpr float UPRIGHT_PITCH = 0.448799f;
constexpr float UPRIGHT_ROLL = PLAYER_QUARTER_PI;

// The righting strength: full on the ice, less in the air and crouched.
constexpr float CROUCH_RIGHTING_LOSS = 0.9f;
// A fall: a few passes with almost no righting, then a recovery that fades per pass on
// the ice, faster while upright, until the skater counts as up again.
constexpr float FALL_TIME = 7;
constexpr float FALL_TIME_MAX = 10;
constexpr float FALL_TIME_DECAY_UPRIGHT = 0.9f;
constexpr float FALLING_RIGHTING = 0.01f;
constexpr float RECOVERY_DECAY = 0.9999f;
constexpr float RECOVERY_DECAY_UPRIGHT = 0.9794f;
constexpr float RECOVERED_BELOW = 0.5f;
// While a hit from another skater lasts, a recovered skater rights itself this much weaker.
constexpr float HIT_RIGHTING_SHARE = 0.15f;
// A falling body keeps this much of its spin about the vertical per pass.
constexpr float FALL_SPIN_KEEP = 0.99f;

// Damping of the lower body's tilt (about its x and z) and spin (about y), per unit of
// righting strength; a crouched upright skater holds its spin, a fallen one tilts back harder.
constexpr float TILT_DAMPING = 0.095f;
constexpr float TILT_DAMPING_FALLEN = 0.096f;
constexpr float SPIN_DAMPING = 0.014f;
constexpr float SPIN_DAMPING_CROUCHED = 0.002f;
// Drag on the upper body's motion, per unit of righting strength.
constexpr float UPPER_BODY_DRAG = 0.008f;

// Righting torque per unit of mass and lean (pitch about x, roll about z), weaker once tilted.
constexpr float PITCH_RIGHTING_UPRIGHT = -570.0f;
constexpr float PITCH_RIGHTING_TILTED = -470.0f;
constexpr float ROLL_RIGHTING_UPRIGHT = -640.0f;
constexpr float ROLL_RIGHTING_TILTED = -540.0f;

struct vec3 {
    float x, y, z;
};

vec3 angular_velocity(dBodyID body)
{
    const dReal* w = dBodyGetAngularVel(body);
    return {static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])};
}

} // namespace

void player::perform_upper_body()
{
    set_motor_stops(waist_motor, 1, TWIST_SHARE * body_yaw);
    set_motor_stops(spine_motor, 1, TWIST_SHARE * body_yaw);
    set_motor_stops(chest_motor, 0, range_float(body_pitch, -PLAYER_HALF_PI, CHEST_BEND_MAX));
}

// The righting strength this pass (0 or less: none), moving the fall and recovery along.
float player::righting_strength()
{
    float f = (1 - air_factor) - CROUCH_RIGHTING_LOSS * crouch_depth;
    if (!fallen) return f;
    if (fall_timer <= 0) {
        fall_timer = 0;
        if (on_ground) recovery *= RECOVERY_DECAY;
        if (upright && on_ground) recovery *= RECOVERY_DECAY_UPRIGHT;
        if (recovery <= RECOVERED_BELOW) {
            if (upright && on_ground) {
                fallen = false;
                recovery = 0;
            }
            if (hit_timer > 0) f *= HIT_RIGHTING_SHARE;
        } else {
            f = f - recovery;
        }
    } else {
        if (on_ground) fall_timer -= 1;
        recovery = 1;
        f = FALLING_RIGHTING;
    }
    return f;
}

void player::perform_stand_upright()
{
    dBodyID body = lower_body->body;
    // A skater in the air and falling is left alone.
    if (!on_ground && dBodyGetLinearVel(body)[1] < 0) return;

    const float f = righting_strength();
    if (f <= 0) return;

    const dReal* r = dBodyGetRotation(body); // rows of four
    lean_pitch = static_cast<float>(std::atan2(-r[6], r[5]));
    // Drift may push the entry a hair past 1; asin of that would be NaN.
    lean_roll = static_cast<float>(std::asin(std::clamp<dReal>(r[4], -1, 1)));
    upright = lean_pitch > -UPRIGHT_PITCH && lean_pitch < UPRIGHT_PITCH && lean_roll > -UPRIGHT_ROLL &&
              lean_roll < UPRIGHT_ROLL;
    if (!upright && !fallen) {
        fallen = true;
        fall_timer = FALL_TIME;
    }

    if (fall_timer > 0) {
        vec3 w = angular_velocity(body);
        dBodySetAngularVel(body, w.x, FALL_SPIN_KEEP * w.y, w.z);
        if (!upright && fallen && fall_timer < FALL_TIME_MAX) fall_timer += 1;
        if (upright && fallen && on_ground) fall_timer *= FALL_TIME_DECAY_UPRIGHT;
    }

    if (hit_timer < 1) {
        float a = TILT_DAMPING;
        float b = SPIN_DAMPING;
        if (crouching && upright)
            b = SPIN_DAMPING_CROUCHED;
        else if (!upright)
            a = TILT_DAMPING_FALLEN;
        vec3 w = angular_velocity(body);
        dBodySetAngularVel(body, w.x * (1 - a * f), w.y * (1 - b * f), w.z * (1 - a * f));
    }

    const dReal* u = dBodyGetLinearVel(upper_body->body);
    float keep = 1 - UPPER_BODY_DRAG * f;
    dBodySetLinearVel(upper_body->body, static_cast<float>(u[0]) * keep, static_cast<float>(u[1]) * keep,
                      static_cast<float>(u[2]) * keep);

    if (hit_timer < 1) {
        float c = upright ? PITCH_RIGHTING_UPRIGHT : PITCH_RIGHTING_TILTED;
        float d = upright ? ROLL_RIGHTING_UPRIGHT : ROLL_RIGHTING_TILTED;
        dBodyAddRelTorque(body, c * body_mass * lean_pitch * K * f, 0, d * body_mass * lean_roll * K * f);
    }
}

#include <algorithm>
#include <cmath>

#include "objects/player.h"
#include "objects/player_joints.h"
#include "physics/physics_material.h"
#include "physics/physics_object.h"
#include "physics/rotation.h"

// Inputs to motion: clamped inputs, the upper body's motor stops, staying upright and
// the skating forces and torques on the lower body. Every force already carries the
// step multiplier the world's units need.

namespace {

constexpr float HALF_PI = 1.5707964f;
constexpr float THIRD_PI = 1.0471976f;
constexpr float CHEST_BEND_MAX = 1.1780973f;
constexpr float UPRIGHT_PITCH = 0.448799f;
constexpr float UPRIGHT_ROLL = 0.7853982f;
constexpr float K = STEP_MULTIPLIER;

// A NaN or an infinity is no change: the input keeps its last accepted value.
void accept_input(float& input, float& accepted, float lo, float hi)
{
    if (!std::isfinite(input)) input = accepted;
    input = range_float(input, lo, hi);
    accepted = input;
}

struct vec3 {
    float x, y, z;
};

vec3 angular_velocity(dBodyID body)
{
    const dReal* w = dBodyGetAngularVel(body);
    return {static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])};
}

} // namespace

void player::perform_limits()
{
    accept_input(body_pitch, accepted_body_pitch, -HALF_PI, HALF_PI);
    accept_input(body_yaw, accepted_body_yaw, -HALF_PI, HALF_PI);
    accept_input(stick_yaw, accepted_stick_yaw, -THIRD_PI, THIRD_PI);
    accept_input(stick_pitch, accepted_stick_pitch, -HALF_PI, HALF_PI);
    accept_input(blade_angle, accepted_blade_angle, -1.0f, 1.0f);
}

void player::perform_upper_body()
{
    // The twist is split over two joints; the bend is at the top one.
    set_motor_stops(waist_motor, 1, 0.8f * body_yaw);
    set_motor_stops(spine_motor, 1, 0.8f * body_yaw);
    set_motor_stops(chest_motor, 0, range_float(body_pitch, -HALF_PI, CHEST_BEND_MAX));
}

void player::perform_stand_upright()
{
    dBodyID body = lower_body->body;
    // A skater in the air and falling is left alone.
    if (!on_ground && dBodyGetLinearVel(body)[1] < 0) return;

    float f = (1 - air_factor) - 0.9f * crouch_depth;
    if (fallen) {
        if (fall_timer <= 0) {
            fall_timer = 0;
            if (on_ground) recovery *= 0.9999f;
            if (upright && on_ground) recovery *= 0.9794f;
            if (recovery <= 0.5f) {
                if (upright && on_ground) {
                    fallen = false;
                    recovery = 0;
                }
                if (hit_timer > 0) f *= 0.15f;
            } else {
                f = f - recovery;
            }
        } else {
            if (on_ground) fall_timer -= 1;
            recovery = 1;
            f = 0.01f;
        }
    }
    if (f <= 0) return;

    const dReal* r = dBodyGetRotation(body); // rows of four
    lean_pitch = static_cast<float>(std::atan2(-r[6], r[5]));
    // Drift may push the entry a hair past 1; asin of that would be NaN.
    lean_roll = static_cast<float>(std::asin(std::clamp<dReal>(r[4], -1, 1)));
    upright = lean_pitch > -UPRIGHT_PITCH && lean_pitch < UPRIGHT_PITCH && lean_roll > -UPRIGHT_ROLL &&
              lean_roll < UPRIGHT_ROLL;
    if (!upright && !fallen) {
        fallen = true;
        fall_timer = 7;
    }

    if (fall_timer > 0) {
        vec3 w = angular_velocity(body);
        dBodySetAngularVel(body, w.x, 0.99f * w.y, w.z);
        if (!upright && fallen && fall_timer < 10) fall_timer += 1;
        if (upright && fallen && on_ground) fall_timer *= 0.9f;
    }

    if (hit_timer < 1) {
        float a = 0.095f;
        float b = 0.014f;
        if (crouching && upright) b = 0.002f;
        else if (!upright) a = 0.096f;
        vec3 w = angular_velocity(body);
        dBodySetAngularVel(body, w.x * (1 - a * f), w.y * (1 - b * f), w.z * (1 - a * f));
    }

    const dReal* u = dBodyGetLinearVel(upper_body->body);
    float keep = 1 - 0.008f * f;
    dBodySetLinearVel(upper_body->body, static_cast<float>(u[0]) * keep, static_cast<float>(u[1]) * keep,
                      static_cast<float>(u[2]) * keep);

    if (hit_timer < 1) {
        float c = upright ? -570.0f : -470.0f;
        float d = upright ? -640.0f : -540.0f;
        dBodyAddRelTorque(body, c * body_mass * lean_pitch * K * f, 0, d * body_mass * lean_roll * K * f);
    }
}

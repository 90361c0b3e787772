#pragma once
#include <span>

#include "objects/player.h"
#include "objects/player_layout.h"

// The skater as rows: its materials, its parts with the attachments that carry shapes on
// another part's body, and its joints. Building, the broken-body guard and unloading all
// walk these lists; a part added here is built, guarded and freed.

// A length or a mass of the skater: fixed, or a multiple of its body radius or body mass.
struct skater_measure {
    enum unit_kind { fixed, body_radii, body_masses };
    unit_kind unit;
    float value;

    float of(const player& skater) const
    {
        if (unit == body_radii) return value * skater.body_radius;
        if (unit == body_masses) return value * skater.body_mass;
        return value;
    }
};

constexpr skater_measure fixed(float value)
{
    return {skater_measure::fixed, value};
}
constexpr skater_measure radii(float value)
{
    return {skater_measure::body_radii, value};
}
constexpr skater_measure masses(float value)
{
    return {skater_measure::body_masses, value};
}

// Contact surface of a material, in the physics material's terms.
struct skater_material {
    physics_material* player::*material;
    float mu, bounce, bounce_vel, soft_cfm, soft_erp;
};

// Built in this order: lower body, upper body, then the stick.
inline constexpr skater_material SKATER_MATERIALS[] = {
    {&player::lower_body_material, 0.0001f, 0.001f, 0.0001f, 1e-11f, 0.899f},
    {&player::upper_body_material, 0.0001f, 0.00001f, 0.2f, 0.0001f, 0.59f},
    {&player::stick_material, 0.99f, 0.0001f, 0.2f, 1e-8f, 0.999f},
};

enum class part_kind {
    body,  // a sphere with a body of its own, among the skaters' shapes
    rider, // a sphere carried on another part's body, at an offset; its own body goes at once
    link,  // a sphere in the spine or the arm: it moves with its joints but never collides
    blade, // the stick: a box of the skater's blade size, among the tools, with its client's id
};

struct skater_part {
    physics_object* player::*part;
    player_point player_layout::*at; // where it is built and re-spawned
    part_kind kind;
    skater_measure radius; // spheres only
    skater_measure mass;
    physics_material* player::*material; // nullptr: the shape has no material of its own
    bool weightless;                     // no gravity: it hangs on its joints
    // Riders only: the part whose body carries the shape, and the offset from its centre.
    physics_object* player::*carrier = nullptr;
    skater_measure dx = fixed(0), dy = fixed(0), dz = fixed(0);
};

// Built in this order; each space keeps its shapes in this order, so it is part of the
// physics. Unloading goes backwards: riders before their carriers.
inline constexpr skater_part SKATER_PARTS[] = {
    {&player::lower_body, &player_layout::lower_body, part_kind::body, radii(1), masses(1),
     &player::lower_body_material, false},
    {&player::lower_body_left, &player_layout::lower_body_left, part_kind::rider, radii(0.8f), masses(1), nullptr,
     false, &player::lower_body, fixed(0), radii(0.28f), fixed(0)},
    {&player::lower_body_right, &player_layout::lower_body_right, part_kind::rider, radii(0.8f), masses(1), nullptr,
     false, &player::lower_body, fixed(0), radii(0.28f), fixed(0)},
    {&player::upper_body, &player_layout::upper_body, part_kind::body, radii(0.6f), masses(0.01f),
     &player::upper_body_material, true},
    {&player::spine_lower, &player_layout::spine, part_kind::link, radii(0.1f), fixed(0.00001f), nullptr, false},
    {&player::spine_upper, &player_layout::spine, part_kind::link, radii(0.1f), fixed(0.00001f), nullptr, false},
    {&player::upper_body_left, &player_layout::upper_body_left, part_kind::rider, radii(0.8f), masses(0.01f), nullptr,
     false, &player::upper_body, fixed(0), radii(1), fixed(0)},
    {&player::upper_body_right, &player_layout::upper_body_right, part_kind::rider, radii(0.8f), masses(0.01f), nullptr,
     false, &player::upper_body, fixed(0), radii(1), fixed(0)},
    {&player::head, &player_layout::head, part_kind::rider, radii(0.75f), masses(1), nullptr, false,
     &player::upper_body, fixed(0), radii(1.75f), radii(0.4f)},
    {&player::stick, &player_layout::stick, part_kind::blade, fixed(0), fixed(0.04f), &player::stick_material, true},
    {&player::arm_1, &player_layout::arm_1, part_kind::link, fixed(1), fixed(0.00001f), nullptr, false},
    {&player::arm_2, &player_layout::arm_2, part_kind::link, fixed(1), fixed(0.00001f), nullptr, false},
    {&player::arm_3, &player_layout::arm_3, part_kind::link, fixed(1), fixed(0.00001f), nullptr, false},
    {&player::arm_4, &player_layout::arm_4, part_kind::link, fixed(1), fixed(0.00001f), nullptr, false},
    {&player::arm_5, &player_layout::arm_5, part_kind::link, fixed(1), fixed(0.00001f), nullptr, false},
};

// An Euler angular motor's set-up: axis 0 relative to the first body (axis 2 is the
// second body's z), then stop ERP, stop CFM and fudge factor per axis.
struct skater_motor {
    float axis_x, axis_y, axis_z;
    float stop_erp[3];
    float stop_cfm[3];
    bool softened_by_stick; // the skater's stick_stop_cfm adds to each stop CFM
    float fudge_factor;
};

inline constexpr skater_motor WAIST_MOTOR = {-1, 0, 0, {0.4f, 0.4f, 0.4f}, {1e-7f, 1e-7f, 1e-7f}, false, 0.002f};
inline constexpr skater_motor CHEST_MOTOR = {-1, 0, 0, {0.3f, 0.3f, 0.3f}, {1e-7f, 1e-7f, 1e-7f}, false, 0.002f};
inline constexpr skater_motor ARM_MOTOR = {1, 0, 0, {0.078f, 0.078f, 0.078f}, {0, 0, 0}, true, 0.1f};
// Its first axis has next to no stop: a stop CFM of one and more.
inline constexpr skater_motor ARM_2_MOTOR = {1, 0, 0, {0.068f, 0.078f, 0.078f}, {1, 0, 0}, true, 0.1f};
inline constexpr skater_motor ARM_3_MOTOR = {-1, 0, 0, {0.078f, 0.078f, 0.078f}, {0, 0, 0}, true, 0.1f};
inline constexpr skater_motor ARM_4_MOTOR = {0, 1, 0, {0.4f, 0.4f, 0.4f}, {1e-8f, 1e-8f, 1e-8f}, false, 20};
inline constexpr skater_motor BLADE_MOTOR = {-1, 0, 0, {0.4f, 0.4f, 0.4f}, {1e-9f, 1e-8f, 1e-8f}, false, 20};

// Ball parameters below zero leave the library's default in place.
inline constexpr float BALL_DEFAULT_ERP = -1;

// The torso's joints are built everywhere; the arm's only where skaters are simulated.
enum class joint_chain { torso, arm };

// A ball joint anchored at the first part's centre (raised by anchor_dy) and an angular
// motor between the same two parts.
struct skater_joint {
    physics_joint* player::*ball;
    physics_joint* player::*motor;
    physics_object* player::*first;
    physics_object* player::*second;
    joint_chain chain;
    skater_measure anchor_dy;
    float ball_cfm;
    bool ball_cfm_every_axis;
    float ball_erp;
    const skater_motor* settings;
};

// Built in this order.
inline constexpr skater_joint SKATER_JOINTS[] = {
    {&player::waist_ball, &player::waist_motor, &player::lower_body, &player::spine_lower, joint_chain::torso, radii(2),
     0.0001f, false, BALL_DEFAULT_ERP, &WAIST_MOTOR},
    {&player::spine_ball, &player::spine_motor, &player::spine_lower, &player::spine_upper, joint_chain::torso,
     fixed(0), 1e-6f, false, BALL_DEFAULT_ERP, &WAIST_MOTOR},
    {&player::chest_ball, &player::chest_motor, &player::spine_upper, &player::upper_body, joint_chain::torso, fixed(0),
     1e-6f, false, 0.3f, &CHEST_MOTOR},
    {&player::shoulder_ball, &player::shoulder_motor, &player::arm_1, &player::lower_body, joint_chain::arm, fixed(0),
     1e-6f, true, 0.05f, &ARM_MOTOR},
    {&player::arm_ball_1, &player::arm_motor_1, &player::arm_2, &player::arm_1, joint_chain::arm, fixed(0), 1e-7f,
     false, 0.1f, &ARM_MOTOR},
    {&player::arm_ball_2, &player::arm_motor_2, &player::arm_3, &player::arm_2, joint_chain::arm, fixed(0), 1e-7f,
     false, 0.1f, &ARM_2_MOTOR},
    {&player::arm_ball_3, &player::arm_motor_3, &player::arm_4, &player::arm_3, joint_chain::arm, fixed(0), 1e-7f,
     false, 0.1f, &ARM_3_MOTOR},
    {&player::arm_ball_4, &player::arm_motor_4, &player::arm_4, &player::arm_5, joint_chain::arm, fixed(0), 1e-8f,
     false, 0.4f, &ARM_4_MOTOR},
    {&player::stick_ball, &player::stick_motor, &player::stick, &player::arm_5, joint_chain::arm, fixed(0), 1e-8f,
     false, 0.4f, &BLADE_MOTOR},
};

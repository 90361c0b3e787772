#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/player.h"
#include "objects/player_joints.h"
#include "objects/player_layout.h"
#include "physics/physics_instance.h"

// Building the articulated body: materials, parts, joints, one settling step, then the yaw.

namespace {

struct motor_settings {
    float axis_x, axis_y, axis_z; // axis 0, relative to the first body
    float stop_erp[3];
    float stop_cfm[3];
    float fudge_factor;
};

constexpr int FUDGE_FACTOR[3] = {dParamFudgeFactor, dParamFudgeFactor2, dParamFudgeFactor3};

void configure_motor(physics_joint* motor, const motor_settings& settings)
{
    dJointID joint = motor->joint;
    dJointSetAMotorMode(joint, dAMotorEuler);
    dJointSetAMotorNumAxes(joint, 3);
    dJointSetAMotorAxis(joint, 0, 1, settings.axis_x, settings.axis_y, settings.axis_z);
    dJointSetAMotorAxis(joint, 2, 2, 0, 0, 1);
    for (int axis = 0; axis < 3; ++axis) {
        set_motor_param(motor, PLAYER_STOP_ERP, axis, settings.stop_erp[axis]);
        set_motor_param(motor, PLAYER_STOP_CFM, axis, settings.stop_cfm[axis]);
        set_motor_param(motor, FUDGE_FACTOR, axis, settings.fudge_factor);
    }
    dJointSetAMotorParam(joint, dParamBounce, 0);
    // Every stop starts closed at 0; each pass moves them to the inputs.
    for (int axis = 0; axis < 3; ++axis) set_motor_stops(motor, axis, 0);
}

// A ball joint anchored at the first part's position (plus an offset) and its motor.
struct joint_pair {
    physics_joint* ball;
    physics_joint* motor;
};

joint_pair create_pair(physics_instance& physics, physics_object* first, physics_object* second,
                       float anchor_dy, float ball_cfm, float ball_erp, bool ball_cfm_all_groups,
                       const motor_settings& settings)
{
    joint_pair pair{};
    pair.ball = physics.create_ball(0, anchor_dy, 0, first, second);
    dJointSetBallParam(pair.ball->joint, dParamCFM, ball_cfm);
    if (ball_cfm_all_groups) {
        dJointSetBallParam(pair.ball->joint, dParamCFM2, ball_cfm);
        dJointSetBallParam(pair.ball->joint, dParamCFM3, ball_cfm);
    }
    // A negative ERP keeps the library's default.
    if (ball_erp >= 0) dJointSetBallParam(pair.ball->joint, dParamERP, ball_erp);
    pair.motor = physics.create_amotor(first, second);
    configure_motor(pair.motor, settings);
    return pair;
}

physics_material* create_skater_material(physics_instance& physics, float mu, float bounce, float bounce_vel,
                                         float soft_cfm, float soft_erp)
{
    physics_material* material = physics.create_material();
    material->mode = dContactBounce | dContactSoftERP | dContactSoftCFM;
    material->mu = mu;
    material->bounce = bounce;
    material->bounce_vel = bounce_vel;
    material->soft_cfm = soft_cfm;
    material->soft_erp = soft_erp;
    return material;
}

} // namespace

// One part of the skater: tagged, put in its space, given its material.
static physics_object* tag_part(physics_object* part, int32_t group, int32_t group_id, dSpaceID space,
                                physics_material* material)
{
    part->collision_group = group;
    part->collision_group_id = group_id;
    if (space) part->set_space(space);
    if (material) part->set_material(material);
    return part;
}

// A geometry that rides on another part's body: the body it was created with goes at once.
static void remove_body(physics_object* part)
{
    dBodyDestroy(part->body);
    part->body = nullptr;
}

static void attach(physics_object* part, physics_object* carrier, float dx, float dy, float dz)
{
    dGeomSetBody(part->geom, carrier->body);
    dGeomSetOffsetPosition(part->geom, dx, dy, dz);
}

// A link of the chain: it moves with its joints but never collides.
static void make_link(physics_object* part)
{
    dGeomDisable(part->geom);
    dBodyDisable(part->body);
}

int player::initialize(float x, float y, float z, float yaw)
{
    engine_instance& engine = *game->engine;
    physics_instance& physics = *game->physics;
    if (_client && _client->_team) _client->_team->players.push_back(this);
    if (game->network_type != 0 && engine.local_client && engine.local_client == _client) engine.local_player = this;
    spawn_x = x;
    spawn_y = y;
    spawn_z = z;
    spawn_yaw = yaw;

    dMatrix3 rotation;
    dRFromAxisAndAngle(rotation, 0, 1, 0, yaw);
    bool shapes_shown = physics.show_shapes;
    physics.show_shapes = true;

    lower_body_material = create_skater_material(physics, 0.0001f, 0.001f, 0.0001f, 1e-11f, 0.899f);
    upper_body_material = create_skater_material(physics, 0.0001f, 0.00001f, 0.2f, 0.0001f, 0.59f);
    stick_material = create_skater_material(physics, 0.99f, 0.0001f, 0.2f, 1e-8f, 0.999f);

    const float r = body_radius;
    const float m = body_mass;
    const int32_t tool_id = _client ? _client->id : -1;
    const int32_t group = COLLISION_GROUP_PLAYER;
    const player_layout at = skater_layout(*this, x, y, z);
    auto sphere = [&](const player_point& p, float radius, float mass) {
        return physics.create_sphere(p.x, p.y, p.z, radius, mass);
    };

    lower_body = tag_part(sphere(at.lower_body, r, m), group, id, physics.space_players, lower_body_material);
    lower_body_left = tag_part(sphere(at.lower_body_left, 0.8f * r, m), group, id, physics.space_players, nullptr);
    remove_body(lower_body_left);
    lower_body_right = tag_part(sphere(at.lower_body_right, 0.8f * r, m), group, id, physics.space_players, nullptr);
    remove_body(lower_body_right);
    upper_body = tag_part(sphere(at.upper_body, 0.6f * r, 0.01f * m), group, id, physics.space_players,
                          upper_body_material);
    dBodySetGravityMode(upper_body->body, 0);
    spine_lower = tag_part(sphere(at.spine, 0.1f * r, 0.00001f), group, id, nullptr, nullptr);
    make_link(spine_lower);
    spine_upper = tag_part(sphere(at.spine, 0.1f * r, 0.00001f), group, id, nullptr, nullptr);
    make_link(spine_upper);
    upper_body_left = tag_part(sphere(at.upper_body_left, 0.8f * r, 0.01f * m), group, id, physics.space_players,
                               nullptr);
    remove_body(upper_body_left);
    upper_body_right = tag_part(sphere(at.upper_body_right, 0.8f * r, 0.01f * m), group, id, physics.space_players,
                                nullptr);
    remove_body(upper_body_right);
    head = tag_part(sphere(at.head, 0.75f * r, m), group, id, physics.space_players, nullptr);
    remove_body(head);
    stick = tag_part(physics.create_cube(at.stick.x, at.stick.y, at.stick.z, blade_thickness, blade_height,
                                         blade_length, 0.04f),
                     COLLISION_GROUP_PLAYER_TOOL, tool_id, physics.space_player_tools, stick_material);
    dBodySetGravityMode(stick->body, 0);
    physics_object** links[] = {&arm_1, &arm_2, &arm_3, &arm_4, &arm_5};
    for (size_t i = 0; i < at.arms.size(); ++i) {
        *links[i] = tag_part(sphere(at.arms[i], 1, 0.00001f), group, id, nullptr, nullptr);
        make_link(*links[i]);
    }

    attach(lower_body_left, lower_body, 0, 0.28f * r, 0);
    attach(lower_body_right, lower_body, 0, 0.28f * r, 0);
    attach(upper_body_left, upper_body, 0, r, 0);
    attach(upper_body_right, upper_body, 0, r, 0);
    attach(head, upper_body, 0, 1.75f * r, 0.4f * r);

    const float c = stick_stop_cfm;
    const motor_settings waist = {-1, 0, 0, {0.4f, 0.4f, 0.4f}, {1e-7f, 1e-7f, 1e-7f}, 0.002f};
    const motor_settings chest = {-1, 0, 0, {0.3f, 0.3f, 0.3f}, {1e-7f, 1e-7f, 1e-7f}, 0.002f};
    joint_pair pair = create_pair(physics, lower_body, spine_lower, 2 * r, 0.0001f, -1, false, waist);
    waist_ball = pair.ball, waist_motor = pair.motor;
    pair = create_pair(physics, spine_lower, spine_upper, 0, 1e-6f, -1, false, waist);
    spine_ball = pair.ball, spine_motor = pair.motor;
    pair = create_pair(physics, spine_upper, upper_body, 0, 1e-6f, 0.3f, false, chest);
    chest_ball = pair.ball, chest_motor = pair.motor;

    if (game->network_type != 1) {
        const motor_settings arm = {1, 0, 0, {0.078f, 0.078f, 0.078f}, {c, c, c}, 0.1f};
        const motor_settings arm_2_motor = {1, 0, 0, {0.068f, 0.078f, 0.078f}, {c + 1, c, c}, 0.1f};
        const motor_settings arm_3_motor = {-1, 0, 0, {0.078f, 0.078f, 0.078f}, {c, c, c}, 0.1f};
        const motor_settings arm_4_motor = {0, 1, 0, {0.4f, 0.4f, 0.4f}, {1e-8f, 1e-8f, 1e-8f}, 20};
        const motor_settings blade = {-1, 0, 0, {0.4f, 0.4f, 0.4f}, {1e-9f, 1e-8f, 1e-8f}, 20};
        pair = create_pair(physics, arm_1, lower_body, 0, 1e-6f, 0.05f, true, arm);
        shoulder_ball = pair.ball, shoulder_motor = pair.motor;
        pair = create_pair(physics, arm_2, arm_1, 0, 1e-7f, 0.1f, false, arm);
        arm_ball_1 = pair.ball, arm_motor_1 = pair.motor;
        pair = create_pair(physics, arm_3, arm_2, 0, 1e-7f, 0.1f, false, arm_2_motor);
        arm_ball_2 = pair.ball, arm_motor_2 = pair.motor;
        pair = create_pair(physics, arm_4, arm_3, 0, 1e-7f, 0.1f, false, arm_3_motor);
        arm_ball_3 = pair.ball, arm_motor_3 = pair.motor;
        pair = create_pair(physics, arm_4, arm_5, 0, 1e-8f, 0.4f, false, arm_4_motor);
        arm_ball_4 = pair.ball, arm_motor_4 = pair.motor;
        pair = create_pair(physics, stick, arm_5, 0, 1e-8f, 0.4f, false, blade);
        stick_ball = pair.ball, stick_motor = pair.motor;
        physics.show_shapes = shapes_shown;
    }

    physics.process();

    // Positions stay as laid out facing +z; each body only takes the yaw.
    physics_object* rotated[] = {lower_body, upper_body, stick, spine_lower, spine_upper,
                                 arm_1, arm_2, arm_3, arm_4, arm_5};
    for (physics_object* part : rotated) dBodySetRotation(part->body, rotation);

    initialized = true;
    return 1;
}

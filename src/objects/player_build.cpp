/*
 * Turns the rows of player_parts.h into the skater's physics objects and joints. It also adds the
 * skater to its client's team and, in a networked game, makes it the engine's local player when it
 * belongs to the local client. initialize runs the helpers in order, because each stage reads the
 * previous one's results through pointers to members: create_part reads the materials, and attach
 * and create_joint read the parts.
 */
#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/player.h"
#include "objects/player_joints.h"
#include "objects/player_layout.h"
#include "objects/player_parts.h"
#include "physics/physics_instance.h"

// Building the articulated body from its rows (player_parts.h): materials, parts,
// attachments, joints, one settling step, then the yaw.

namespace {

// Indexed by motor axis like the PLAYER_ parameter tables, so set_motor_param can take it.
constexpr int FUDGE_FACTOR[3] = {dParamFudgeFactor, dParamFudgeFactor2, dParamFudgeFactor3};

void configure_motor(physics_joint* motor, const skater_motor& settings, float stick_stop_cfm)
{
    dJointID joint = motor->joint;
    dJointSetAMotorMode(joint, dAMotorEuler);
    dJointSetAMotorNumAxes(joint, 3);
    dJointSetAMotorAxis(joint, 0, 1, settings.axis_x, settings.axis_y, settings.axis_z);
    dJointSetAMotorAxis(joint, 2, 2, 0, 0, 1);
    for (int axis = 0; axis < 3; ++axis) {
        const float stop_cfm =
            settings.softened_by_stick ? settings.stop_cfm[axis] + stick_stop_cfm : settings.stop_cfm[axis];
        set_motor_param(motor, PLAYER_STOP_ERP, axis, settings.stop_erp[axis]);
        set_motor_param(motor, PLAYER_STOP_CFM, axis, stop_cfm);
        set_motor_param(motor, FUDGE_FACTOR, axis, settings.fudge_factor);
    }
    dJointSetAMotorParam(joint, dParamBounce, 0);
    // Every stop starts closed at 0; each pass moves them to the inputs.
    for (int axis = 0; axis < 3; ++axis) set_motor_stops(motor, axis, 0);
}

// Both parts named by the row must already exist. For example, with a body radius of 0.5, the
// waist row's anchor_dy of radii(2) gives 1.0.
void create_joint(physics_instance& physics, player& skater, const skater_joint& row)
{
    physics_object* first = skater.*row.first;
    physics_object* second = skater.*row.second;
    physics_joint* ball = physics.create_ball(0, row.anchor_dy.of(skater), 0, first, second);
    dJointSetBallParam(ball->joint, dParamCFM, row.ball_cfm);
    // Otherwise only the first CFM group is set, and the other two keep the library's defaults.
    if (row.ball_cfm_every_axis) {
        dJointSetBallParam(ball->joint, dParamCFM2, row.ball_cfm);
        dJointSetBallParam(ball->joint, dParamCFM3, row.ball_cfm);
    }
    if (row.ball_erp >= 0) dJointSetBallParam(ball->joint, dParamERP, row.ball_erp);
    physics_joint* motor = physics.create_amotor(first, second);
    configure_motor(motor, *row.settings, skater.stick_stop_cfm);
    skater.*row.ball = ball;
    skater.*row.motor = motor;
}

physics_material* create_material(physics_instance& physics, const skater_material& row)
{
    physics_material* material = physics.create_material();
    // These flags make contacts use the bounce and soft ERP/CFM values below; without them those
    // values are ignored.
    material->mode = dContactBounce | dContactSoftERP | dContactSoftCFM;
    material->mu = row.mu;
    material->bounce = row.bounce;
    material->bounce_vel = row.bounce_vel;
    material->soft_cfm = row.soft_cfm;
    material->soft_erp = row.soft_erp;
    return material;
}

// One part of the skater: tagged, put in its space, given its material.
physics_object* tag_part(physics_object* part, int32_t group, int32_t group_id, dSpaceID space,
                         physics_material* material)
{
    part->collision_group = group;
    part->collision_group_id = group_id;
    if (space) part->set_space(space);
    if (material) part->set_material(material);
    return part;
}

physics_object* create_part(physics_instance& physics, const player& skater, const skater_part& row,
                            const player_point& at)
{
    // When a row has no material, the shape gets none, because tag_part skips a null material.
    physics_material* material = row.material ? skater.*row.material : nullptr;
    const float mass = row.mass.of(skater);
    if (row.kind == part_kind::blade) {
        // The stick is tagged with its client's id, or -1 when the skater has no client.
        const int32_t tool_id = skater._client ? skater._client->id : -1;
        // The box sides are thickness, height and length along x, y and z, so the blade lies along
        // +z, matching the layout.
        physics_object* blade = physics.create_cube(at.x, at.y, at.z, skater.blade_thickness, skater.blade_height,
                                                    skater.blade_length, mass);
        return tag_part(blade, COLLISION_GROUP_PLAYER_TOOL, tool_id, physics.space_player_tools, material);
    }
    physics_object* sphere = physics.create_sphere(at.x, at.y, at.z, row.radius.of(skater), mass);
    // Links are put into no space, so the collision system never tests them.
    dSpaceID space = row.kind == part_kind::link ? nullptr : physics.space_players;
    return tag_part(sphere, COLLISION_GROUP_PLAYER, skater.id, space, material);
}

void finish_part(physics_object* part, const skater_part& row)
{
    if (row.kind == part_kind::rider) {
        // The shape rides on its carrier's body: the body it was created with goes at once.
        dBodyDestroy(part->body);
        part->body = nullptr;
    } else if (row.kind == part_kind::link) {
        dGeomDisable(part->geom);
        dBodyDisable(part->body);
    }
    if (row.weightless) dBodySetGravityMode(part->body, 0);
}

void attach(player& skater, const skater_part& row)
{
    // This needs the carrier's body, so it runs only after every part exists. The offset is in the
    // carrier's frame, so the shape turns with it: the head sits 1.75 radii up and 0.4 radii
    // forward.
    physics_object* part = skater.*row.part;
    dGeomSetBody(part->geom, (skater.*row.carrier)->body);
    dGeomSetOffsetPosition(part->geom, row.dx.of(skater), row.dy.of(skater), row.dz.of(skater));
}

} // namespace

int player::initialize(float x, float y, float z, float yaw)
{
    engine_instance& engine = *game->engine;
    physics_instance& physics = *game->physics;
    if (_client && _client->_team) _client->_team->players.push_back(this);
    // The engine records its own skater only in a networked game.
    if (game->network_type != 0 && engine.local_client && engine.local_client == _client) engine.local_player = this;
    // These are kept so that respawn can rebuild the skater from the same spawn point and yaw.
    spawn_x = x;
    spawn_y = y;
    spawn_z = z;
    spawn_yaw = yaw;

    dMatrix3 rotation;
    dRFromAxisAndAngle(rotation, 0, 1, 0, yaw);
    bool shapes_shown = physics.show_shapes;
    physics.show_shapes = true;

    // Materials are created first because create_part reads them through each row's member.
    for (const skater_material& row : SKATER_MATERIALS) this->*row.material = create_material(physics, row);
    const player_layout at = skater_layout(*this, x, y, z);
    for (const skater_part& row : SKATER_PARTS) {
        physics_object* part = create_part(physics, *this, row, at.*row.at);
        finish_part(part, row);
        this->*row.part = part;
    }
    for (const skater_part& row : SKATER_PARTS)
        if (row.kind == part_kind::rider) attach(*this, row);

    for (const skater_joint& row : SKATER_JOINTS)
        if (row.chain == joint_chain::torso) create_joint(physics, *this, row);
    // A client's skater has no arm: its stick is placed by the server's poses.
    if (game->network_type != 1) {
        for (const skater_joint& row : SKATER_JOINTS)
            if (row.chain == joint_chain::arm) create_joint(physics, *this, row);
        physics.show_shapes = shapes_shown;
    }

    // One step settles the joints in the upright pose facing +z before any rotation is applied.
    physics.process();

    // Positions stay as laid out facing +z; each body only takes the yaw.
    for (const skater_part& row : SKATER_PARTS)
        if (physics_object* part = this->*row.part; part->body) dBodySetRotation(part->body, rotation);

    // Set last, because respawn does nothing until the skater has been built.
    initialized = true;
    return 1;
}

#include <numbers>
#include <vector>

#include "app/game_instance.h"
#include "objects/net.h"
#include "physics/physics_instance.h"

// The twenty pieces of a square net. Axes of the net's own frame before the yaw: x across
// the goal mouth, y up, z out of the goal, so the net lies at negative z.

namespace {

enum class piece_shape { cylinder, box, sphere };
enum class piece_axis { none, along_x, along_y }; // cylinders lie along z unless turned

struct net_piece {
    piece_shape shape;
    float a, b, c; // cylinder: radius, length; sphere: radius; box: width, height, depth
    float ox, oy, oz;
    piece_axis axis;
    int32_t collision_group;
    int32_t child_group;
};

constexpr float FRAME_RADIUS_FACTOR = 1.1f; // the front frame is a little thicker
constexpr float PANEL_DROP = 2.0f;          // panels reach this far below the frame's middle
constexpr float PANEL_EXTRA_HEIGHT = 4.0f;
constexpr float GOAL_VOLUME_SHRINK = 0.9f; // narrower and lower than the mouth
constexpr float GOAL_VOLUME_DEPTH = 0.4f;  // spans 0.3 to 0.7 of the depth behind the line
constexpr float ANCHOR_RADIUS = 1.0f;
constexpr float ANCHOR_MASS = 1.0f;

// Frame pieces that no pass collides (pieces 4 to 11 and 16 to 19) stay in the default
// space with no group: clients draw them, pucks and skaters pass through them.
std::vector<net_piece> square_net_pieces(float w, float h, float d, float r)
{
    using enum piece_shape;
    using enum piece_axis;
    const float fr = FRAME_RADIUS_FACTOR * r;
    const float panel_h = h + PANEL_EXTRA_HEIGHT;
    const float panel_y = h / 2 - PANEL_DROP;
    constexpr int32_t N = COLLISION_GROUP_NETS;
    constexpr int32_t NONE = COLLISION_GROUP_NONE;
    constexpr int32_t POSTS = NET_CHILD_GROUP_POSTS;
    constexpr int32_t PANEL = NET_CHILD_GROUP_NET;
    return {
        {cylinder, fr, w, 0, 0, h, 0, along_x, N, POSTS},                  // 1 crossbar
        {cylinder, fr, h, 0, w / 2, h / 2, 0, along_y, N, POSTS},          // 2 post
        {cylinder, fr, h, 0, -w / 2, h / 2, 0, along_y, N, POSTS},         // 3 post
        {cylinder, fr, d, 0, w / 2, h, -d / 2, none, NONE, POSTS},         // 4 top side bar
        {cylinder, fr, d, 0, -w / 2, h, -d / 2, none, NONE, POSTS},        // 5 top side bar
        {cylinder, fr, d, 0, w / 2, 0, -d / 2, none, NONE, POSTS},         // 6 bottom side bar
        {cylinder, fr, d, 0, -w / 2, 0, -d / 2, none, NONE, POSTS},        // 7 bottom side bar
        {cylinder, r, h, 0, w / 2, h / 2, -d, along_y, NONE, POSTS},       // 8 back post
        {cylinder, r, h, 0, -w / 2, h / 2, -d, along_y, NONE, POSTS},      // 9 back post
        {cylinder, r, w, 0, 0, h, -d, along_x, NONE, POSTS},               // 10 back top bar
        {cylinder, r, w, 0, 0, 0, -d, along_x, NONE, POSTS},               // 11 back bottom bar
        {box, w, 2 * r, d, 0, h, -d / 2, none, N, PANEL},                  // 12 roof panel
        {box, w, panel_h, 2 * r, 0, panel_y, -d, none, N, PANEL},          // 13 back panel
        {box, 2 * r, panel_h, d, w / 2, panel_y, -d / 2, none, N, PANEL},  // 14 side panel
        {box, 2 * r, panel_h, d, -w / 2, panel_y, -d / 2, none, N, PANEL}, // 15 side panel
        {sphere, r, 0, 0, -w / 2, h, 0, none, NONE, POSTS},                // 16 corner ball
        {sphere, r, 0, 0, w / 2, h, 0, none, NONE, POSTS},                 // 17 corner ball
        {sphere, r, 0, 0, -w / 2, h, -d, none, NONE, POSTS},               // 18 corner ball
        {sphere, r, 0, 0, w / 2, h, -d, none, NONE, POSTS},                // 19 corner ball
        {box, GOAL_VOLUME_SHRINK * w, GOAL_VOLUME_SHRINK * panel_h, GOAL_VOLUME_DEPTH * d, 0, panel_y, -0.5f * d, none,
         COLLISION_GROUP_GOALS, 0}, // 20 goal volume
    };
}

physics_object* make_shape(physics_instance& physics, const net_piece& piece, float x, float y, float z)
{
    switch (piece.shape) {
    case piece_shape::cylinder:
        return physics.create_cylinder(x, y, z, piece.a, piece.b, 0);
    case piece_shape::sphere:
        return physics.create_sphere(x, y, z, piece.a, 0);
    case piece_shape::box:
        break;
    }
    return physics.create_cube(x, y, z, piece.a, piece.b, piece.c, 0);
}

dSpaceID space_of(const physics_instance& physics, int32_t collision_group)
{
    if (collision_group == COLLISION_GROUP_NETS) return physics.space_nets;
    if (collision_group == COLLISION_GROUP_GOALS) return physics.space_goals;
    return physics.space_default;
}

// Moves a geometry off its body, keeping the place the body gave it.
void freeze_in_place(physics_object& piece)
{
    dVector3 position;
    dMatrix3 rotation;
    dGeomCopyPosition(piece.geom, position);
    dGeomCopyRotation(piece.geom, rotation);
    dGeomSetBody(piece.geom, nullptr);
    dGeomSetPosition(piece.geom, position[0], position[1], position[2]);
    dGeomSetRotation(piece.geom, rotation);
}

} // namespace

void net::initialize()
{
    physics_instance& physics = *game->physics;
    anchor = physics.create_sphere(x, y, z, ANCHOR_RADIUS, ANCHOR_MASS);
    dBodyID anchor_body = anchor->body;

    constexpr auto half_pi = static_cast<float>(std::numbers::pi / 2);
    for (const net_piece& spec : square_net_pieces(width, height, depth, radius)) {
        physics_object* piece = make_shape(physics, spec, x, y, z);
        piece->collision_group = spec.collision_group;
        piece->child_group = spec.child_group;
        if (spec.collision_group != COLLISION_GROUP_NONE) piece->collision_group_id = id;
        piece->set_space(space_of(physics, spec.collision_group));

        dMatrix3 rotation;
        if (spec.axis == piece_axis::along_x)
            dRFromEulerAngles(rotation, 0, half_pi, 0);
        else if (spec.axis == piece_axis::along_y)
            dRFromEulerAngles(rotation, half_pi, 0, 0);
        else
            dRSetIdentity(rotation);
        if (anchor_body) {
            dGeomSetBody(piece->geom, anchor_body);
            dGeomSetOffsetPosition(piece->geom, spec.ox, spec.oy, spec.oz);
            dGeomSetOffsetRotation(piece->geom, rotation);
        }
        physics_pieces.push_back(piece);
    }

    // Turning the anchor turns every piece about the net's origin.
    anchor->set_rotation(0, rotation_y, 0);

    for (physics_object* piece : physics_pieces)
        if (anchor_body) freeze_in_place(*piece);
    if (anchor_body) {
        dGeomSetBody(anchor->geom, nullptr);
        dBodyDestroy(anchor_body);
        anchor->body = nullptr;
    }
    dGeomDisable(anchor->geom);
}

/*
 * Builds the fixed walls of a rink as static physics boxes. A box container is four straight
 * walls; a rounded container has four straight sides plus an arc of short rotated segments at each
 * corner, and each of its wall pieces has a thinner twin in the boundary space and collision
 * group. The create functions fill a record, call initialize to build its pieces, and only then
 * list it in the engine. set_color colours every piece, and unload releases the pieces only while
 * the record is still listed.
 */
#include "objects/environment_object.h"

#include <cmath>
#include <numbers>
#include <string>

#include "app/game_instance.h"
#include "common/console.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"
#include "physics/physics_instance.h"

// Boundary pieces are this much thinner than the walls they back.
static constexpr float BOUNDARY_THICKNESS_FACTOR = 0.8f;
// An arc segment is this many times the corner size over the segment count.
static constexpr float CORNER_SEGMENT_LENGTH_FACTOR = 5.0f;

// Fills the record and takes its id but neither builds pieces nor lists it; callers do both, in
// that order.
static environment_object* new_container(engine_instance& engine, int32_t type, float x, float y, float z, float width,
                                         float height, float depth, float thickness, int child_group, bool visible,
                                         bool physical)
{
    auto* container = new environment_object();
    container->id = next_id(engine.last_environment_object_id, engine.environment_objects);
    container->game = engine.game;
    container->type = type;
    container->x = x;
    container->y = y;
    container->z = z;
    container->width = width;
    container->height = height;
    container->depth = depth;
    container->thickness = thickness;
    container->child_group = child_group;
    container->visible = visible;
    container->physical = physical;
    return container;
}

environment_object* engine_instance::create_container(float x, float y, float z, float width, float height, float depth,
                                                      float thickness, int child_group, bool visible, bool physical)
{
    environment_object* container = new_container(*this, ENVIRONMENT_OBJECT_TYPE_BOX_CONTAINER, x, y, z, width, height,
                                                  depth, thickness, child_group, visible, physical);
    container->initialize();
    environment_objects.push_back(container);
    return container;
}

environment_object* engine_instance::create_rounded_container(float x, float y, float z, float width, float height,
                                                              float depth, float thickness, float corner_size,
                                                              float corner_segments, int child_group, bool visible,
                                                              bool physical)
{
    environment_object* container = new_container(*this, ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER, x, y, z, width,
                                                  height, depth, thickness, child_group, visible, physical);
    // Set before initialize, which reads both to shape the corners.
    container->corner_size = corner_size;
    container->corner_segments = corner_segments;
    container->initialize();
    environment_objects.push_back(container);
    return container;
}

void environment_object::initialize()
{
    if (type == ENVIRONMENT_OBJECT_TYPE_BOX_CONTAINER) {
        console_line("init container");
        initialize_container();
    } else if (type == ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER) {
        console_line("init rounded container");
        initialize_rounded_container();
    }
    // An invisible container only loses its graphics, which the server never has.
    if (!physical) {
        // A non-physical container keeps no pieces: they were built and coloured first, then
        // unloaded, so later set_color and unload find an empty list.
        for (physics_object* piece : physics_pieces) piece->unload();
        physics_pieces.clear();
    }
}

physics_object* environment_object::make_piece(bool boundary, float cx, float cy, float cz, float sx, float sy,
                                               float sz)
{
    physics_instance* physics = game->physics;
    // A cube centred at (cx, cy, cz) with sizes sx, sy, sz along x, y and z.
    physics_object* piece = physics->create_cube(cx, cy, cz, sx, sy, sz, 0);
    piece->collision_group = boundary ? COLLISION_GROUP_BOUNDARY : COLLISION_GROUP_ENVIRONMENT;
    piece->child_group = child_group;
    piece->set_space(boundary ? physics->space_boundary : physics->space_environment);
    return piece;
}

void environment_object::initialize_container()
{
    // Two walls span the width at z ∓ depth/2, and two span the depth at x ∓ width/2.
    physics_pieces.push_back(make_piece(false, x, y, z - depth / 2, width, height, thickness));
    physics_pieces.push_back(make_piece(false, x, y, z + depth / 2, width, height, thickness));
    physics_pieces.push_back(make_piece(false, x - width / 2, y, z, thickness, height, depth));
    physics_pieces.push_back(make_piece(false, x + width / 2, y, z, thickness, height, depth));
    set_color(r, g, b, a);
}

void environment_object::initialize_rounded_container()
{
    // corner_segments is lowered for good, so later reads see the number actually built.
    if (corner_segments > ENVIRONMENT_MAX_CORNER_SEGMENTS) {
        console_line("Rounded container " + std::to_string(id) + ": " + std::to_string(corner_segments) +
                     " corner segments asked, " + std::to_string(static_cast<int>(ENVIRONMENT_MAX_CORNER_SEGMENTS)) +
                     " built");
        corner_segments = ENVIRONMENT_MAX_CORNER_SEGMENTS;
    }
    const float cs = corner_size;
    const float n = corner_segments;
    const float t = thickness;
    const float bt = BOUNDARY_THICKNESS_FACTOR * t;
    // Example: corner_size 10 with 5 segments gives d = 10 / 5 · 5 = 10, so for width 60 the
    // straight sides run across = 60 − 20 + 10 = 50.
    const float d = cs / n * CORNER_SEGMENT_LENGTH_FACTOR;
    const float across = width - 2 * cs + d;
    const float along = depth - 2 * cs + d;

    // The four walls come first and their four boundary twins last; they are added to
    // physics_pieces only after the corner pieces.
    physics_object* straight[8] = {
        make_piece(false, x, y, z - depth / 2, across, height, t),
        make_piece(false, x, y, z + depth / 2, across, height, t),
        make_piece(false, x - width / 2, y, z, t, height, along),
        make_piece(false, x + width / 2, y, z, t, height, along),
        make_piece(true, x, y, z - depth / 2, across, height, bt),
        make_piece(true, x, y, z + depth / 2, across, height, bt),
        make_piece(true, x - width / 2, y, z, bt, height, along),
        make_piece(true, x + width / 2, y, z, bt, height, along),
    };

    constexpr double half_pi = std::numbers::pi / 2;
    const double s = half_pi / n;
    const auto left = static_cast<float>(x - width / 2 + cs);
    const auto right = static_cast<float>(x + width / 2 - cs);
    const auto far = static_cast<float>(z + depth / 2 - cs);
    const auto near = static_cast<float>(z - depth / 2 + cs);
    struct corner {
        float cx, cz;
        double angle_sign, angle_base, yaw_sign, yaw_base;
    };
    // Angle a = sign·k·s + base and yaw = sign·k·s + base, one row per corner.
    const corner corners[4] = {
        {left, far, -1, 0, 1, -half_pi},
        {right, far, 1, 0, -1, half_pi},
        {left, near, -1, -half_pi, 1, 0},
        {right, near, 1, half_pi, -1, 0},
    };
    for (const corner& c : corners) {
        // k runs from 1 while k < n, so n = 5 gives four positions per corner and n = 4.5 also
        // gives four; each position adds a wall and a boundary piece.
        for (int k = 1; n > static_cast<float>(k); ++k) {
            // Example for the first corner with n = 2: s = π/4, and k = 1 gives angle −π/4,
            // placing the piece at (left − 0.707·cs, far + 0.707·cs), out towards that corner,
            // turned to yaw π/4 − π/2 = −π/4.
            const double angle = c.angle_sign * k * s + c.angle_base;
            const auto yaw = static_cast<float>(c.yaw_sign * k * s + c.yaw_base);
            const auto px = static_cast<float>(c.cx + cs * std::sin(angle));
            const auto pz = static_cast<float>(c.cz + cs * std::cos(angle));
            physics_object* wall = make_piece(false, px, y, pz, t, height, d);
            wall->set_rotation(0, yaw, 0);
            physics_object* boundary = make_piece(true, px, y, pz, bt, height, d);
            boundary->set_rotation(0, yaw, 0);
            physics_pieces.push_back(wall);
            physics_pieces.push_back(boundary);
        }
    }

    for (physics_object* piece : straight) physics_pieces.push_back(piece);
    set_color(r, g, b, a);
}

void environment_object::set_color(int input_r, int input_g, int input_b, int input_a)
{
    r = input_r;
    g = input_g;
    b = input_b;
    a = input_a;
    // Pieces are coloured on clients (boundary pieces red); the server has no graphics.
    for (physics_object* piece : physics_pieces) {
        piece->set_color(r, g, b, a);
        // Boundary pieces first take the given colour and then are overridden with opaque red.
        if (piece->collision_group == COLLISION_GROUP_BOUNDARY) piece->set_color(255, 0, 0, 255);
    }
}

void environment_object::set_material_flag(int input_flag, bool input_bool) {}
void environment_object::set_material_type(int input_flag) {}

void environment_object::unload()
{
    engine_instance* engine = game ? game->engine : nullptr;
    // A record no longer listed is freed without touching its pieces; a listed one releases them
    // and leaves the list first. The record is deleted in both cases.
    if (engine && find_by_id(engine->environment_objects, id) == this) {
        for (physics_object* piece : physics_pieces) piece->unload();
        physics_pieces.clear();
        erase_by_id(engine->environment_objects, id);
    }
    delete this;
}

/*
 * Checks the physics geometry that rink containers and goal nets are built from, by reading back
 * each piece's bounding box, position, rotation, collision group and space. extent_of reduces a
 * piece's axis-aligned box to a centre and a size, and most tests compare those against expected
 * walls or net pieces. Other tests cover how the corner segment count sets the piece count and its
 * cap, net teams and ids, and the physics objects that unloading releases. One test checks that a
 * step never records contact between a puck and a net piece without a collision group. The last
 * test feeds negative, NaN and infinite numbers and checks that the world stays finite.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "arena_world.h"
#include "engine/team.h"
#include "objects/environment_object.h"
#include "objects/net.h"
#include "physics/body_state.h"
#include "support/mod_fixture.h"

namespace {

using geometry_test = arena_test;

// For a rotated piece the size is that of the box around it, not of the piece itself.
struct box_extent {
    dReal x, y, z;    // centre
    dReal sx, sy, sz; // size along the world axes (of the bounding box)
};

box_extent extent_of(const physics_object& piece)
{
    // ODE fills min then max for x, y and z in turn: midpoints give the centre, differences the
    // size.
    dReal aabb[6];
    dGeomGetAABB(piece.geom, aabb);
    return {(aabb[0] + aabb[1]) / 2, (aabb[2] + aabb[3]) / 2, (aabb[4] + aabb[5]) / 2,
            aabb[1] - aabb[0],       aabb[3] - aabb[2],       aabb[5] - aabb[4]};
}

// --- Rink containers ---

TEST_F(geometry_test, BoxContainerHasFourStaticWallsOnItsEdges)
{
    // For a 60 by 30 box with walls 1 thick, the long walls sit on z = -15 and 15 spanning 60, and
    // the short ones on x = -30 and 30 spanning 30. Each is centred on the edge line, so half its
    // thickness lies outside.
    environment_object* box = engine.create_container(0, 0, 0, 60, 4, 30, 1, ENVIRONMENT_CHILD_GROUP_BOARDS);
    ASSERT_EQ(box->physics_pieces.size(), 4u);
    const box_extent expected[] = {
        {0, 0, -15, 60, 4, 1},
        {0, 0, 15, 60, 4, 1},
        {-30, 0, 0, 1, 4, 30},
        {30, 0, 0, 1, 4, 30},
    };
    // The expected table fixes the piece order: near and far long walls, then left and right short
    // walls.
    for (size_t i = 0; i < 4; ++i) {
        const physics_object& piece = *box->physics_pieces[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(piece.body, nullptr);
        EXPECT_EQ(piece.collision_group, COLLISION_GROUP_ENVIRONMENT);
        EXPECT_EQ(piece.child_group, ENVIRONMENT_CHILD_GROUP_BOARDS);
        EXPECT_EQ(dGeomGetSpace(piece.geom), physics.space_environment);
        box_extent got = extent_of(piece);
        EXPECT_NEAR(got.x, expected[i].x, 1e-4);
        EXPECT_NEAR(got.z, expected[i].z, 1e-4);
        EXPECT_NEAR(got.sx, expected[i].sx, 1e-4);
        EXPECT_NEAR(got.sy, expected[i].sy, 1e-4);
        EXPECT_NEAR(got.sz, expected[i].sz, 1e-4);
    }
    EXPECT_EQ(box->type, ENVIRONMENT_OBJECT_TYPE_BOX_CONTAINER);
}

TEST_F(geometry_test, RoundedContainerPieceCountFollowsTheSegments)
{
    // Every wall or arc piece comes as an environment piece plus a boundary piece, so the 4
    // straight walls give 8. Each corner adds two per k for k = 1 while k < N, so N = 2.5 adds k =
    // 1 and 2, which is 16 more over four corners.
    const struct {
        float segments;
        size_t pieces;
        const char* why;
    } cases[] = {
        {1, 8, "straight walls only"},
        {2.5f, 8 + 8 * 2, "a fractional count builds k = 1 and 2"},
        {4, 8 + 8 * 3, "k runs to N - 1"},
        {0, 8, "no arc"},
    };
    for (const auto& c : cases) {
        environment_object* rink = engine.create_rounded_container(0, 10, 0, 200, 20, 400, 2, 40, c.segments, 1);
        EXPECT_EQ(rink->physics_pieces.size(), c.pieces) << c.why;
        size_t boundary =
            std::count_if(rink->physics_pieces.begin(), rink->physics_pieces.end(),
                          [](const physics_object* p) { return p->collision_group == COLLISION_GROUP_BOUNDARY; });
        // Half of all pieces are boundary pieces, one for each wall.
        EXPECT_EQ(boundary * 2, c.pieces) << "every wall has its boundary piece";
        rink->unload();
    }
}

TEST_F(geometry_test, RoundedContainerStraightWallsReachPastTheArcs)
{
    // N = 1: d = 5 * cs, each straight wall d longer than the gap between corner centres.
    environment_object* rink = engine.create_rounded_container(0, 10, 0, 200, 20, 400, 2, 10, 1, 1);
    ASSERT_EQ(rink->physics_pieces.size(), 8u);
    // The near wall sits at z = -400 / 2 = -200. Its length is the 180 between corner centres (200
    // - 2 × 10) plus d = 50, giving 230, and it is 2 thick.
    const box_extent near_wall = extent_of(*rink->physics_pieces[0]);
    EXPECT_NEAR(near_wall.z, -200, 1e-4);
    EXPECT_NEAR(near_wall.sx, 200 - 2 * 10 + 50, 1e-4);
    EXPECT_NEAR(near_wall.sz, 2, 1e-4);
    // The left boundary piece lies in the boundary space at x = -100. It is 1.6 thick against the
    // wall's 2, and 400 - 2 × 10 + 50 = 430 long.
    const box_extent left_boundary = extent_of(*rink->physics_pieces[6]);
    EXPECT_EQ(rink->physics_pieces[6]->collision_group, COLLISION_GROUP_BOUNDARY);
    EXPECT_EQ(dGeomGetSpace(rink->physics_pieces[6]->geom), physics.space_boundary);
    EXPECT_NEAR(left_boundary.x, -100, 1e-4);
    EXPECT_NEAR(left_boundary.sx, 1.6, 1e-4);
    EXPECT_NEAR(left_boundary.sz, 400 - 20 + 50, 1e-4);
}

TEST_F(geometry_test, RoundedCornerPiecesLieOnTheArcAlongItsTangent)
{
    const float cs = 40;
    environment_object* rink = engine.create_rounded_container(0, 10, 0, 200, 20, 400, 2, cs, 2, 1);
    ASSERT_EQ(rink->physics_pieces.size(), 16u);
    // One arc piece per corner at k = 1 (45 degrees), environment then boundary.
    const struct {
        double cx, cz;
    } centres[] = {{-100 + cs, 200 - cs}, {100 - cs, 200 - cs}, {-100 + cs, -200 + cs}, {100 - cs, -200 + cs}};
    for (size_t corner = 0; corner < 4; ++corner) {
        const physics_object& wall = *rink->physics_pieces[corner * 2];
        EXPECT_EQ(wall.collision_group, COLLISION_GROUP_ENVIRONMENT);
        const dReal* p = dGeomGetPosition(wall.geom);
        const double dx = p[0] - centres[corner].cx, dz = p[2] - centres[corner].cz;
        // An arc piece's centre lies exactly cs from its corner centre.
        EXPECT_NEAR(std::hypot(dx, dz), cs, 1e-3) << "corner " << corner;
        // The piece's long side (local z) is perpendicular to the radius.
        const dReal* r = dGeomGetRotation(wall.geom);
        // ODE stores the rotation as three rows of four, so r[2] and r[10] are the world x and z
        // parts of the piece's local z axis. Its dot product with the radius must be zero.
        const double along_x = r[2], along_z = r[10];
        EXPECT_NEAR(along_x * dx + along_z * dz, 0, 1e-3) << "corner " << corner;
        // And it lies outward of the corner centre, toward the rink's corner.
        EXPECT_GT(dx * centres[corner].cx, 0);
        EXPECT_GT(dz * centres[corner].cz, 0);
    }
}

TEST_F(geometry_test, ContainerEdgeCases)
{
    // A container that is not physical gets no pieces, yet it is still registered and found by id.
    environment_object* ghost = engine.create_container(0, 0, 0, 60, 4, 30, 1, 1, true, false);
    EXPECT_TRUE(ghost->physics_pieces.empty()) << "not physical";
    EXPECT_EQ(engine.get_environment_object_by_id(ghost->id), ghost);

    captured_console out;
    // 1e9 segments is cut to ENVIRONMENT_MAX_CORNER_SEGMENTS and a warning naming corner segments
    // is printed.
    environment_object* many = engine.create_rounded_container(0, 0, 0, 60, 4, 30, 1, 5, 1e9f, 1);
    std::string output = out.take();
    EXPECT_EQ(many->corner_segments, ENVIRONMENT_MAX_CORNER_SEGMENTS) << "a hostile count is capped";
    EXPECT_NE(output.find("corner segments"), std::string::npos) << output;

    many->set_color(1, 2, 3, 4);
    EXPECT_EQ((std::array<int, 4>{many->r, many->g, many->b, many->a}), (std::array<int, 4>{1, 2, 3, 4}));

    const size_t objects_before = physics.objects.size();
    many->unload();
    // The capped container was the second environment object made here, so its id was 2.
    EXPECT_EQ(engine.get_environment_object_by_id(2), nullptr);
    // The capped count builds 8 + 8 × 255 pieces, k running to one below it, and unload releases
    // them all.
    EXPECT_EQ(physics.objects.size(), objects_before - (8 + 8 * 255));
}

// --- Goal nets ---

TEST_F(geometry_test, NetPiecesHaveTheirGroupsSpacesAndChildGroups)
{
    net* goal = engine.create_net_square(0, 0, 0, 36, 24, 20, 1, 0);
    // Pieces are numbered 1 to 20 below. The front frame (1 to 3) and panels (12 to 15) collide as
    // nets, 20 is the goal volume, and the rest have no group and sit in the default space.
    ASSERT_EQ(goal->physics_pieces.size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        const physics_object& piece = *goal->physics_pieces[i];
        const int number = static_cast<int>(i) + 1;
        SCOPED_TRACE(number);
        const bool frame_front = number <= 3;
        const bool panel = number >= 12 && number <= 15;
        const bool volume = number == 20;
        int32_t group = frame_front || panel ? COLLISION_GROUP_NETS
                        : volume             ? COLLISION_GROUP_GOALS
                                             : COLLISION_GROUP_NONE;
        dSpaceID space = group == COLLISION_GROUP_NETS    ? physics.space_nets
                         : group == COLLISION_GROUP_GOALS ? physics.space_goals
                                                          : physics.space_default;
        EXPECT_EQ(piece.collision_group, group);
        EXPECT_EQ(dGeomGetSpace(piece.geom), space);
        EXPECT_EQ(piece.child_group, volume ? 0 : panel ? NET_CHILD_GROUP_NET : NET_CHILD_GROUP_POSTS);
        // A group id is only checked where a collision group is set.
        if (group != COLLISION_GROUP_NONE) {
            EXPECT_EQ(piece.collision_group_id, goal->id);
        }
        EXPECT_EQ(dGeomGetBody(piece.geom), nullptr) << "frozen as static geometry";
    }
    // The anchor has no body and its geom is disabled, so it takes part in no collision.
    EXPECT_EQ(goal->anchor->body, nullptr);
    EXPECT_FALSE(dGeomIsEnabled(goal->anchor->geom));
}

TEST_F(geometry_test, NetFramePiecesStandWhereTheTableSays)
{
    // With no turn the net's depth runs toward -z from the given z. The panels reach 4 below the
    // base, since a centre of h/2 - 2 and a height of h + 4 span -4 to h.
    const float w = 36, h = 24, d = 20;
    net* goal = engine.create_net_square(0, 0, 0, w, h, d, 1, 0);
    const struct {
        int number;
        box_extent extent;
    } cases[] = {
        {1, {0, h, 0, w, 2.2, 2.2}},                                      // crossbar along x
        {2, {w / 2, h / 2, 0, 2.2, h, 2.2}},                              // post along y
        {4, {w / 2, h, -d / 2, 2.2, 2.2, d}},                             // top side bar along z
        {13, {0, h / 2 - 2, -d, w, h + 4, 2}},                            // back panel
        {20, {0, h / 2 - 2, -d / 2, 0.9f * w, 0.9f * (h + 4), 0.4f * d}}, // goal volume
    };
    for (const auto& c : cases) {
        box_extent got = extent_of(*goal->physics_pieces[c.number - 1]);
        SCOPED_TRACE(c.number);
        EXPECT_NEAR(got.x, c.extent.x, 1e-3);
        EXPECT_NEAR(got.y, c.extent.y, 1e-3);
        EXPECT_NEAR(got.z, c.extent.z, 1e-3);
        EXPECT_NEAR(got.sx, c.extent.sx, 1e-3);
        EXPECT_NEAR(got.sy, c.extent.sy, 1e-3);
        EXPECT_NEAR(got.sz, c.extent.sz, 1e-3);
    }
}

TEST_F(geometry_test, NetTurnedHalfWayFacesTheOtherWay)
{
    const float h = 24, d = 20;
    // Half a turn about y sends the depth toward +z: the volume centre moves to 30 + d/2 and the
    // back panel to 30 + d, while x stays 0.
    net* goal = engine.create_net_square(0, 0, 30, 36, h, d, 1, std::numbers::pi_v<float>);
    const dReal* volume = dGeomGetPosition(goal->physics_pieces[19]->geom);
    EXPECT_NEAR(volume[0], 0, 1e-4);
    EXPECT_NEAR(volume[1], h / 2 - 2, 1e-4);
    EXPECT_NEAR(volume[2], 30 + 0.5 * d, 1e-4);
    const dReal* back_panel = dGeomGetPosition(goal->physics_pieces[12]->geom);
    EXPECT_NEAR(back_panel[2], 30 + d, 1e-4);
}

TEST_F(geometry_test, UncollidedNetPiecesNeverStopAPuck)
{
    net* goal = engine.create_net_square(0, 0, 0, 36, 24, 20, 1, 0);
    // These are exactly the pieces without a collision group. A puck is placed on each piece's
    // centre and stepped once, and neither the puck's records nor the piece's may show that
    // contact.
    for (int number : {4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19}) {
        const physics_object* piece = goal->physics_pieces[number - 1];
        const dReal* at = dGeomGetPosition(piece->geom);
        active_object* puck = add_puck(static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2]));
        physics.process();
        std::vector<physics_object*> parts = puck->extra_pieces;
        parts.push_back(puck->_physics_object);
        for (const physics_object* part : parts)
            for (const physics_collision& record : part->first_collisions)
                EXPECT_NE(record.other, piece) << "piece " << number;
        for (const physics_collision& record : piece->second_collisions)
            EXPECT_NE(record.other->collision_group, COLLISION_GROUP_ACTIVE_OBJECT) << "piece " << number;
        // Each puck is removed so the next piece is tested alone.
        puck->unload();
    }
}

TEST_F(geometry_test, NetTeamIsSetOnlyByARealTeam)
{
    net* goal = engine.create_net_square(0, 0, 0, 36, 24, 20, 1, 0);
    team* first = engine.create_team();
    team* second = engine.create_team();
    goal->set_team(first);
    goal->set_team(second);
    // A second set_team replaces the first, and team_id follows the team's id.
    EXPECT_EQ(goal->team, second);
    EXPECT_EQ(goal->team_id, second->id);
    goal->set_team(nullptr);
    EXPECT_EQ(goal->team, second) << "a null team changes nothing";
}

TEST_F(geometry_test, TwoNetsAreToldApartByTheirGoalVolumeIds)
{
    net* one = engine.create_net_square(0, 0, -100, 36, 24, 20, 1, 0);
    net* two = engine.create_net_square(0, 0, 100, 36, 24, 20, 1, std::numbers::pi_v<float>);
    // Each net's goal volume carries its own net's id, which tells a goal in one net from a goal
    // in the other.
    EXPECT_EQ(one->physics_pieces[19]->collision_group_id, one->id);
    EXPECT_EQ(two->physics_pieces[19]->collision_group_id, two->id);
    EXPECT_NE(one->id, two->id);
    const size_t before = physics.objects.size();
    two->unload();
    EXPECT_EQ(physics.objects.size(), before - 21) << "twenty pieces and the anchor";
    EXPECT_EQ(engine.get_net_by_id(one->id), one);
    // The second net made carried id 2, and after unload it is no longer found.
    EXPECT_EQ(engine.get_net_by_id(2), nullptr);
}

} // namespace

namespace {

TEST_F(geometry_test, HostileNumbersFromAModLeaveTheWorldUsable)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    captured_console out;
    // Each call gets different bad values: negative sizes, thicknesses and corner sizes, segment
    // counts of -3, 0, NaN and infinity, a NaN net height with an infinite turn, and a NaN
    // position or huge radii for active objects. The console capture keeps the warnings out of the
    // test log.
    engine.create_container(0, 0, 0, -60, 4, 30, -1, 1);
    engine.create_rounded_container(0, 0, 0, 60, 4, 30, 1, 5, -3, 1);
    engine.create_rounded_container(0, 0, 0, 60, 4, 30, 1, 5, 0, 1);
    engine.create_rounded_container(0, 0, 0, 60, 4, 30, 1, 5, nan, 1);
    engine.create_rounded_container(0, 0, 0, 60, 4, 30, 1, -5, inf, 1);
    engine.create_net_square(0, 0, 0, -36, nan, 20, -1, inf);
    engine.create_active_puck(nan, 5, 0, -2, 1e30f, 0.02f);
    engine.create_active_cylinder(0, 5, 0, 2, -1e30f, 1);
    active_object* puck = add_puck(0, 5, 0);
    pass(50);
    // After 50 passes every active object, including the one created at a NaN x, must hold finite
    // coordinates and a finite body state.
    for (const active_object* object : engine.active_objects) {
        EXPECT_TRUE(std::isfinite(object->x) && std::isfinite(object->y) && std::isfinite(object->z));
        if (object->_physics_object->body) {
            EXPECT_TRUE(body_state_is_finite(object->_physics_object->body));
        }
    }
    EXPECT_TRUE(std::isfinite(puck->y));
}

} // namespace

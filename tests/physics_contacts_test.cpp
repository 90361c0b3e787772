/*
 * Tests the contact rules and the collision passes of physics_instance. contact_pair_kind maps a
 * pair of collision groups to a kind, and for some pairs the order matters. contact_surface turns
 * a kind and the two objects into ODE surface parameters, mixing both materials for kind 0. A
 * fixture builds a server game and places pairs of overlapping spheres in chosen spaces. It checks
 * which pairs collisions_tick tests, which object is recorded as o1 in first_collisions and which
 * as o2 in second_collisions, and how many contact joints result. The last tests step the world to
 * show sensor and frictionless surfaces acting in ODE.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "physics/contact_rules.h"
#include "physics/physics_instance.h"
#include "support/test_game.h"

namespace {

// --- Pair kinds and their surfaces ---

struct kind_case {
    // The two groups in the order passed to contact_pair_kind, then the expected kind and a note
    // printed on failure.
    int32_t first;
    int32_t second;
    int32_t kind;
    const char* why;
};

TEST(contact_rules, PairKindsFollowTheOverrideOrder)
{
    // Kind 0 is the fallback that mixes materials. Rows swap the groups to show which kinds hold
    // in either order (1, 2, 8) and which hold only in one order (7, 10).
    const kind_case cases[] = {
        {COLLISION_GROUP_NONE, COLLISION_GROUP_NONE, 0, "no rule"},
        {COLLISION_GROUP_PLAYER, COLLISION_GROUP_GROUND, 0, "skater on ice mixes materials"},
        {COLLISION_GROUP_PLAYER, COLLISION_GROUP_PLAYER, 0, "skater against skater mixes materials"},
        {COLLISION_GROUP_PLAYER_TOOL, COLLISION_GROUP_ACTIVE_OBJECT, 1, "stick and puck"},
        {COLLISION_GROUP_ACTIVE_OBJECT, COLLISION_GROUP_PLAYER_TOOL, 1, "either order"},
        {COLLISION_GROUP_ACTIVE_OBJECT, COLLISION_GROUP_GROUND, 2, "puck and ice"},
        {COLLISION_GROUP_GROUND, COLLISION_GROUP_ACTIVE_OBJECT, 2, "either order"},
        {COLLISION_GROUP_NETS, COLLISION_GROUP_ACTIVE_OBJECT, 3, "puck and net frame"},
        {COLLISION_GROUP_ACTIVE_OBJECT, COLLISION_GROUP_ENVIRONMENT, 4, "puck and boards"},
        {COLLISION_GROUP_PLAYER, COLLISION_GROUP_ENVIRONMENT, 5, "skater and boards"},
        {COLLISION_GROUP_ENVIRONMENT, COLLISION_GROUP_PLAYER_TOOL, 6, "stick and boards"},
        {COLLISION_GROUP_PLAYER, COLLISION_GROUP_BOUNDARY, 7, "skater against the boundary"},
        {COLLISION_GROUP_PLAYER_TOOL, COLLISION_GROUP_BOUNDARY, 7, "stick against the boundary"},
        {COLLISION_GROUP_ACTIVE_OBJECT, COLLISION_GROUP_BOUNDARY, 7, "puck against the boundary"},
        {COLLISION_GROUP_BOUNDARY, COLLISION_GROUP_PLAYER, 0, "boundary first is not kind 7"},
        {COLLISION_GROUP_GROUND, COLLISION_GROUP_BOUNDARY, 0, "ice is not held by the boundary rule"},
        {COLLISION_GROUP_ACTIVE_OBJECT, COLLISION_GROUP_GOALS, 8, "goal sensor"},
        {COLLISION_GROUP_GOALS, COLLISION_GROUP_BOUNDARY, 8, "goal sensor in either place"},
        {COLLISION_GROUP_PLAYER_TOOL, COLLISION_GROUP_TRIGGER, 8, "trigger"},
        {COLLISION_GROUP_TRIGGER, COLLISION_GROUP_PLAYER, 8, "trigger in either place"},
        {COLLISION_GROUP_PLAYER_TOOL, COLLISION_GROUP_PLAYER_TOOL, 9, "stick and stick"},
        {COLLISION_GROUP_PLAYER, COLLISION_GROUP_CUSTOM_GROUND, 10, "skater on custom ground"},
        {COLLISION_GROUP_CUSTOM_GROUND, COLLISION_GROUP_PLAYER, 0, "custom ground first is not kind 10"},
        {COLLISION_GROUP_ACTIVE_OBJECT, COLLISION_GROUP_CUSTOM_GROUND, 0, "puck on custom ground mixes materials"},
        {COLLISION_GROUP_ACTIVE_OBJECT, COLLISION_GROUP_ACTIVE_OBJECT, 0, "puck against puck mixes materials"},
    };
    // A failure prints the note and both group numbers, so the failing row can be found.
    for (const kind_case& c : cases)
        EXPECT_EQ(contact_pair_kind(c.first, c.second), c.kind) << c.why << " (" << c.first << ", " << c.second << ")";
}

// The expected mode bits and the five scalar parameters of one kind's surface.
struct surface_case {
    int32_t kind;
    int mode;
    double mu, bounce, bounce_vel, soft_erp, soft_cfm;
};

TEST(contact_rules, SurfacePerKind)
{
    // The golden match (match_golden_test.cpp) makes kinds 1 to 4, 7 and 8 and pins their
    // surfaces through the poses. Left here: the kinds it never makes (skater and boards,
    // stick and boards, stick and stick, skater and custom ground), and the softness rule
    // of kinds 2 and 4, which its puck and rink, both of softness 1, cannot tell apart:
    // the first object's softness scales them, the second's must not.
    physics_object first, second;
    // The two objects have different softness, so a scale taken from the wrong object shows: kinds
    // 2 and 4 expect soft_cfm times 0.5, not times 3.0.
    first.contact_softness = 0.5f;
    second.contact_softness = 3.0f;
    // mu is 0 for kinds 2, 4, 6, 9 and 10: they are frictionless (see contact_rules.cpp).
    const surface_case cases[] = {
        {2, 24, 0, 0.001, 0.001, 0.309, 0.5 * 0.74},
        {4, 24, 0, 0.01, 0.005, 0.55, 0.5 * 0.8},
        {5, 28676, 0.015, 0.01, 0.01, 0.9, 0.5},
        {6, 24, 0, 0.01, 0.01, 0.69, 0.22},
        {9, 16, 0, 0, 0, 0.2, 0.1},
        {10, 24, 0, 0, 0, 0.6, 0.0005},
    };
    // mu2 and both slips are expected to be zero for every listed kind.
    for (const surface_case& c : cases) {
        dSurfaceParameters surface = contact_surface(c.kind, first, second);
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        EXPECT_EQ(surface.mode, c.mode);
        EXPECT_DOUBLE_EQ(surface.mu, c.mu);
        EXPECT_DOUBLE_EQ(surface.bounce, c.bounce);
        EXPECT_DOUBLE_EQ(surface.bounce_vel, c.bounce_vel);
        EXPECT_DOUBLE_EQ(surface.soft_erp, c.soft_erp);
        EXPECT_DOUBLE_EQ(surface.soft_cfm, c.soft_cfm);
        EXPECT_EQ(surface.mu2, 0);
        EXPECT_EQ(surface.slip1, 0);
        EXPECT_EQ(surface.slip2, 0);
    }
}

TEST(contact_rules, KindZeroMixesBothMaterials)
{
    // Each field is set on only one material or set differently on both, so the result shows how
    // it is mixed. mu is the mean of 1 and 3, mu2 the mean of 2 and 0, slip1 the mean of 0.5 and 0
    // and slip2 the mean of 0 and 1. The mode is the union of both masks.
    physics_material one, two;
    one.mode = dContactBounce | dContactMu2;
    one.mu = 1;
    one.mu2 = 2;
    one.slip1 = 0.5f;
    one.bounce = 0.2f;
    two.mode = dContactSoftERP;
    two.mu = 3;
    two.slip2 = 1;
    two.soft_erp = 0.5f;
    physics_object first, second;
    first.material = &one;
    second.material = &two;

    dSurfaceParameters surface = contact_surface(0, first, second);
    EXPECT_EQ(surface.mode, dContactBounce | dContactMu2 | dContactSoftERP);
    EXPECT_DOUBLE_EQ(surface.mu, 2);
    EXPECT_DOUBLE_EQ(surface.mu2, 1);
    EXPECT_DOUBLE_EQ(surface.slip1, 0.25);
    EXPECT_DOUBLE_EQ(surface.slip2, 0.5);
    EXPECT_NEAR(surface.bounce, 0.3, 1e-7);
    EXPECT_NEAR(surface.bounce_vel, 0.2, 1e-7);
    // one does not set soft_erp, so the expected value is the mean of 0.99 and two's 0.5.
    EXPECT_NEAR(surface.soft_erp, (0.99 + 0.5) / 2, 1e-7);
    EXPECT_NEAR(surface.soft_cfm, 0.0001, 1e-9);
}

// --- Which pairs touch at all ---

class contact_passes : public testing::Test {
protected:
    // physics refers into the game's instance, so server is declared before it and is therefore
    // built first.
    contact_passes() : physics(*server.instance().physics) {}

    // Describes one object: the space it goes into, its collision group and its group id.
    struct part {
        dSpaceID physics_instance::*space;
        int32_t group;
        int32_t id;
    };

    // Two overlapping spheres with bodies, the first created first.
    void place(const part& one, const part& two)
    {
        first = physics.create_sphere(0, 0, 0, 1, 1);
        second = physics.create_sphere(0, 1, 0, 1, 1);
        dress(first, one);
        dress(second, two);
    }

    // Moves the object into the chosen space and sets the group fields that the pass rules read.
    void dress(physics_object* object, const part& description)
    {
        object->set_space(physics.*description.space);
        object->collision_group = description.group;
        object->collision_group_id = description.id;
    }

    // True only when there is at least one record and every record names other; an empty list
    // fails, so a missing contact is never taken as a match.
    static bool names(const std::vector<physics_collision>& records, const physics_object* other)
    {
        if (records.empty()) return false;
        for (const physics_collision& record : records)
            if (record.other != other) return false;
        return true;
    }

    test_game server;
    physics_instance& physics;
    physics_object* first = nullptr;
    physics_object* second = nullptr;
};

// Whether a pair touches, and if it does, which of the two placed objects is reported as o1.
enum class touch { none, first_is_o1, second_is_o1 };

TEST_F(contact_passes, TableOfPairs)
{
    using p = physics_instance;
    struct row {
        const char* why;
        part one;
        part two;
        bool joined;
        touch expected;
    };
    // Objects with the same group and the same id act as one body and never touch, while id -1
    // never joins objects into one body. A ball joint between the bodies also prevents contact.
    const row rows[] = {
        {"skater on ice: the skater is o1",
         {&p::space_ground, COLLISION_GROUP_GROUND, -1},
         {&p::space_players, COLLISION_GROUP_PLAYER, 1},
         false,
         touch::second_is_o1},
        {"skater against skater",
         {&p::space_players, COLLISION_GROUP_PLAYER, 1},
         {&p::space_players, COLLISION_GROUP_PLAYER, 2},
         false,
         touch::second_is_o1},
        {"parts of one skater",
         {&p::space_players, COLLISION_GROUP_PLAYER, 1},
         {&p::space_players, COLLISION_GROUP_PLAYER, 1},
         false,
         touch::none},
        {"same group, both ids -1",
         {&p::space_players, COLLISION_GROUP_PLAYER, -1},
         {&p::space_players, COLLISION_GROUP_PLAYER, -1},
         false,
         touch::second_is_o1},
        {"same id, other group",
         {&p::space_players, COLLISION_GROUP_PLAYER, 1},
         {&p::space_players, COLLISION_GROUP_BOUNDARY, 1},
         false,
         touch::second_is_o1},
        {"skater parts joined by a ball",
         {&p::space_players, COLLISION_GROUP_PLAYER, 1},
         {&p::space_players, COLLISION_GROUP_PLAYER, 2},
         true,
         touch::none},
        {"stick on the puck: the stick is o1",
         {&p::space_active_objects, COLLISION_GROUP_ACTIVE_OBJECT, 1},
         {&p::space_player_tools, COLLISION_GROUP_PLAYER_TOOL, 1},
         false,
         touch::second_is_o1},
        {"puck into the goal sensor",
         {&p::space_active_objects, COLLISION_GROUP_ACTIVE_OBJECT, 1},
         {&p::space_goals, COLLISION_GROUP_GOALS, 1},
         false,
         touch::first_is_o1},
        {"generic object against a stick",
         {&p::space_generic_objects, COLLISION_GROUP_NONE, -1},
         {&p::space_player_tools, COLLISION_GROUP_PLAYER_TOOL, 1},
         false,
         touch::first_is_o1},
        {"skater through a trigger",
         {&p::space_triggers, COLLISION_GROUP_TRIGGER, 4},
         {&p::space_players, COLLISION_GROUP_PLAYER, 1},
         false,
         touch::second_is_o1},
        {"two pieces left in the default space",
         {&p::space_default, COLLISION_GROUP_NONE, -1},
         {&p::space_default, COLLISION_GROUP_NONE, -1},
         false,
         touch::second_is_o1},
        {"skater and net: no pass",
         {&p::space_players, COLLISION_GROUP_PLAYER, 1},
         {&p::space_nets, COLLISION_GROUP_NETS, 1},
         false,
         touch::none},
        {"stick and ice: no pass",
         {&p::space_player_tools, COLLISION_GROUP_PLAYER_TOOL, 1},
         {&p::space_ground, COLLISION_GROUP_GROUND, -1},
         false,
         touch::none},
        {"default against ground: no pass",
         {&p::space_default, COLLISION_GROUP_NONE, -1},
         {&p::space_ground, COLLISION_GROUP_GROUND, -1},
         false,
         touch::none},
        {"boards never against boards",
         {&p::space_environment, COLLISION_GROUP_ENVIRONMENT, 1},
         {&p::space_environment, COLLISION_GROUP_ENVIRONMENT, 2},
         false,
         touch::none},
        {"triggers never against triggers",
         {&p::space_triggers, COLLISION_GROUP_TRIGGER, 1},
         {&p::space_triggers, COLLISION_GROUP_TRIGGER, 2},
         false,
         touch::none},
        {"stick and skater with the option off",
         {&p::space_player_tools, COLLISION_GROUP_PLAYER_TOOL, 1},
         {&p::space_players, COLLISION_GROUP_PLAYER, 1},
         false,
         touch::none},
        {"puck and skater with the option off",
         {&p::space_players, COLLISION_GROUP_PLAYER, 1},
         {&p::space_active_objects, COLLISION_GROUP_ACTIVE_OBJECT, 1},
         false,
         touch::none},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.why);
        place(r.one, r.two);
        // ODE walks the smaller space of a cross pass; a bystander makes the o2 space
        // the larger one, so an order that depended on the sizes would show.
        if (r.expected != touch::none) {
            // The bystander goes into o2's space; o2 is whichever placed object is not the
            // expected o1.
            const part& o2_part = r.expected == touch::first_is_o1 ? r.two : r.one;
            physics.create_sphere(100, 100, 100, 1, 0)->set_space(physics.*o2_part.space);
        }
        if (r.joined) physics.create_ball(0, 0.5f, 0, first, second);
        physics.collisions_tick();

        // In a non-touching row neither side has records, and the only joint is the ball, if there
        // is one.
        if (r.expected == touch::none) {
            EXPECT_TRUE(first->first_collisions.empty() && first->second_collisions.empty());
            EXPECT_TRUE(second->first_collisions.empty() && second->second_collisions.empty());
            EXPECT_EQ(dBodyGetNumJoints(first->body), r.joined ? 1 : 0);
        } else {
            physics_object* o1 = r.expected == touch::first_is_o1 ? first : second;
            physics_object* o2 = o1 == first ? second : first;
            EXPECT_TRUE(names(o1->first_collisions, o2));
            EXPECT_TRUE(names(o2->second_collisions, o1));
            EXPECT_TRUE(o1->second_collisions.empty() && o2->first_collisions.empty());
            // Depths must match record for record, so both sides see the same contact points in
            // the same order.
            ASSERT_EQ(o1->first_collisions.size(), o2->second_collisions.size());
            for (size_t i = 0; i < o1->first_collisions.size(); ++i)
                EXPECT_EQ(o1->first_collisions[i].depth, o2->second_collisions[i].depth);
            // One contact joint per point, between the two bodies.
            EXPECT_EQ(dBodyGetNumJoints(o1->body), static_cast<int>(o1->first_collisions.size()));
        }
        physics.process(); // empties the contact group
        // Objects and joints are unloaded so the next row starts in an empty world. The joint loop
        // ends only because each unload removes its joint from the list.
        physics.unload_objects();
        while (!physics.joints.empty()) physics.joints.back()->unload();
    }
}

TEST_F(contact_passes, EngineOptionsOpenTheirPasses)
{
    // With the option on, the stick-against-skater pass runs. The stick is o1 even though both
    // share id 1, because their groups differ.
    server.engine().tool_player_collisions = true;
    place({&physics_instance::space_players, COLLISION_GROUP_PLAYER, 1},
          {&physics_instance::space_player_tools, COLLISION_GROUP_PLAYER_TOOL, 1});
    physics.collisions_tick();
    // A skater's own blade too: the group differs from the body's.
    EXPECT_TRUE(names(second->first_collisions, first));

    server.engine().active_object_player_collisions = true;
    physics_object* puck = physics.create_sphere(0, -1, 0, 1, 1);
    dress(puck, {&physics_instance::space_active_objects, COLLISION_GROUP_ACTIVE_OBJECT, 1});
    // The step empties the contact group left by the first tick before the second pass runs.
    physics.process();
    physics.collisions_tick();
    EXPECT_TRUE(names(puck->first_collisions, first));
}

// Static pieces that overlap for good (a net's pieces, neighbouring boards) are not
// tested against each other; a static object whose records are read still is.
TEST_F(contact_passes, StaticPairsAreRecordedOnlyWhereTheyAreRead)
{
    // Both cubes are static, overlap and share the goals space; after a step neither records the
    // other.
    physics_object* goal = physics.create_cube(0, 0, 0, 2, 2, 2, 0);
    physics_object* post = physics.create_cube(0, 1, 0, 2, 2, 2, 0);
    goal->set_space(physics.space_goals);
    post->set_space(physics.space_goals);
    physics.process();
    EXPECT_TRUE(post->first_collisions.empty());
    EXPECT_TRUE(goal->second_collisions.empty());

    // This cube is static too, but it is in the active-objects space, whose records are read. Its
    // pair with the goal is therefore tested and recorded, with the puck as o1.
    physics_object* resting_puck = physics.create_cube(0, -1, 0, 1, 1, 1, 0); // touches the goal only
    dress(resting_puck, {&physics_instance::space_active_objects, COLLISION_GROUP_ACTIVE_OBJECT, 1});
    physics.process();
    EXPECT_TRUE(names(resting_puck->first_collisions, goal));
    EXPECT_TRUE(post->first_collisions.empty());
}

// --- The surfaces really reach ODE ---

TEST_F(contact_passes, GoalSensorRecordsAPuckWithoutStoppingIt)
{
    // Gravity is off, so only the initial speed carries the puck into the sensor.
    physics.set_gravity(0, 0, 0);
    physics_object* sensor = physics.create_cube(0, 0, 0, 2, 2, 2, 0);
    dress(sensor, {&physics_instance::space_goals, COLLISION_GROUP_GOALS, 1});
    physics_object* puck = physics.create_sphere(-1.5f, 0, 0, 0.5f, 1);
    dress(puck, {&physics_instance::space_active_objects, COLLISION_GROUP_ACTIVE_OBJECT, 1});
    dBodySetLinearVel(puck->body, 100, 0, 0);

    // The contact may last only some of the steps, so a record on any step counts.
    bool recorded = false;
    for (int step = 0; step < 30; ++step) {
        physics.process();
        recorded = recorded || !puck->first_collisions.empty();
    }
    EXPECT_TRUE(recorded);
    // Passing through the sensor costs less than 0.5 of the speed of 100, so the contact is
    // recorded without pushing the puck back.
    EXPECT_NEAR(dBodyGetLinearVel(puck->body)[0], 100, 0.5);
}

TEST_F(contact_passes, PuckSlidesAlongTheBoardsWithoutFriction)
{
    // A plane in the environment space stands in for the boards, and gravity presses the cube's
    // base onto it.
    physics_object* boards = physics.create_plane(0, 1, 0, 0);
    dress(boards, {&physics_instance::space_environment, COLLISION_GROUP_ENVIRONMENT, 1});
    physics_object* puck = physics.create_cube(0, 0.5f, 0, 1, 1, 1, 1);
    dress(puck, {&physics_instance::space_active_objects, COLLISION_GROUP_ACTIVE_OBJECT, 1});
    for (int step = 0; step < 200; ++step) physics.process(); // settle against the "boards"
    dBodySetLinearVel(puck->body, 50, 0, 0);

    for (int step = 0; step < 200; ++step) physics.process();
    EXPECT_FALSE(puck->first_collisions.empty());
    // Kind 4 has zero mu, so 200 steps of sliding in contact lose less than 0.05 of the speed of
    // 50.
    EXPECT_NEAR(dBodyGetLinearVel(puck->body)[0], 50, 0.05);
}

} // namespace

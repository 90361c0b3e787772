/*
 * Checks how the engine builds game objects (props, triggers, lights) in the arena fixture. It
 * checks which objects get a physics object, with or without a body, and in which space and
 * collision group. It checks that no create call runs a physics step, and that each setter's value
 * reaches the network listing. An unknown type must be reported on the console and left
 * uninitialized, and unload must drop the object from the engine list while its physics object
 * stays in the world. The last test turns to the listings of active objects, nets and environment
 * objects.
 */
#include <functional>
#include <string>

#include "arena_world.h"
#include "common/console.h"
#include "net/listing_records.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"

namespace {

using game_object_test = arena_test;

// --- Creation and physics ---

TEST_F(game_object_test, PropsGetPhysicsOnlyWithAMassOfZeroOrMore)
{
    // A mass of -1 yields no physics object at all, yet the object still counts as initialized.
    game_object* ghost = engine.create_game_cube(2, 3, 4, -1);
    EXPECT_EQ(ghost->_physics_object, nullptr);
    EXPECT_TRUE(ghost->initialized);

    // Mass 0 gives a geom with no body, in the default space with no collision group, so
    // set_position has to move that geom itself.
    game_object* block = engine.create_game_cube(2, 3, 4, 0);
    ASSERT_NE(block->_physics_object, nullptr);
    EXPECT_EQ(block->_physics_object->body, nullptr) << "mass 0 is static geometry";
    EXPECT_EQ(block->_physics_object->collision_group, COLLISION_GROUP_NONE);
    EXPECT_EQ(dGeomGetSpace(block->_physics_object->geom), physics.space_default);
    block->set_position(5, 6, 7);
    const dReal* at = dGeomGetPosition(block->_physics_object->geom);
    // Comparing whole arrays makes a failure print all three coordinates at once.
    EXPECT_EQ((std::array<dReal, 3>{at[0], at[1], at[2]}), (std::array<dReal, 3>{5, 6, 7}));

    // The x and z extents come from 10 and 20. The last argument is 1 here and the slab gets a
    // body, unlike the static cube above.
    game_object* slab = engine.create_game_plane(10, 20, 1);
    ASSERT_NE(slab->_physics_object, nullptr);
    dReal aabb[6];
    dGeomGetAABB(slab->_physics_object->geom, aabb);
    // dGeomGetAABB fills a min/max pair per axis, so aabb[3] - aabb[2] is the y extent and aabb[5]
    // - aabb[4] the z extent.
    EXPECT_NEAR(aabb[3] - aabb[2], 1, 1e-3) << "a plane prop is a slab one unit thick";
    EXPECT_NEAR(aabb[5] - aabb[4], 20, 1e-3);
    EXPECT_NE(slab->_physics_object->body, nullptr);

    EXPECT_EQ(engine.create_game_light(GAME_OBJECT_LIGHT_TYPE_POINT, 50)->_physics_object, nullptr);
    // The light is the fourth object made in this test and carries id 4.
    EXPECT_EQ(engine.game_objects.size(), 4u);
    EXPECT_EQ(engine.game_objects.back()->id, 4);
}

// Creating a prop leaves the world as it is: a step per prop made large arenas cost
// quadratic time and moved the match on by a step for every prop made during play.
TEST_F(game_object_test, CreationNeverStepsTheWorld)
{
    // A step empties last step's records: an object resting on the ice shows whether one ran.
    active_object* puck = add_puck();
    // Twenty passes leave the puck resting on the ice, so every later step records a contact for
    // it.
    pass(20);
    struct step_case {
        const char* what;
        std::function<void()> create;
    } cases[] = {
        {"mesh with a mass", [&] { engine.create_game_mesh("rock.obj", 2, 2, 2, 0); }},
        {"cube with a mass", [&] { engine.create_game_cube(2, 2, 2, 0); }},
        {"dynamic cube", [&] { engine.create_game_cube(2, 2, 2, 1); }},
        {"cube without", [&] { engine.create_game_cube(2, 2, 2, -1); }},
        {"trigger", [&] { engine.create_game_cube_trigger(0, 500, 0, 2, 2, 2); }},
        {"light", [&] { engine.create_game_light(1, 5); }},
    };
    // Each round steps once so the records are fresh, then pushes a marker with depth -1 that only
    // a step would remove. If a create call stepped the world, the marker would be gone.
    for (const step_case& c : cases) {
        physics.process();
        // Without a fresh ice contact the marker check would prove nothing.
        ASSERT_FALSE(puck->_physics_object->first_collisions.empty());
        puck->_physics_object->first_collisions.push_back({ice, -1.0f}); // a marker only a step clears
        c.create();
        EXPECT_EQ(puck->_physics_object->first_collisions.back().depth, -1.0f) << c.what;
    }
}

TEST_F(game_object_test, TriggersAreStaticVolumesInTheTriggerSpace)
{
    // The first three arguments are the position, which the check below reads back from the box's
    // geom.
    game_object* box = engine.create_game_cube_trigger(1, 2, 3, 4, 5, 6);
    game_object* ball = engine.create_game_sphere_trigger(0, 0, 0, 3);
    game_object* drum = engine.create_game_cylinder_trigger(0, 0, 0, 3, 8);
    for (game_object* trigger : {box, ball, drum}) {
        ASSERT_NE(trigger->_physics_object, nullptr);
        EXPECT_EQ(trigger->_physics_object->body, nullptr);
        EXPECT_EQ(trigger->_physics_object->collision_group, COLLISION_GROUP_TRIGGER);
        // The group id is the trigger's own id, so a contact in the trigger space names which
        // trigger was hit.
        EXPECT_EQ(trigger->_physics_object->collision_group_id, trigger->id);
        EXPECT_EQ(dGeomGetSpace(trigger->_physics_object->geom), physics.space_triggers);
    }
    const dReal* at = dGeomGetPosition(box->_physics_object->geom);
    EXPECT_EQ((std::array<dReal, 3>{at[0], at[1], at[2]}), (std::array<dReal, 3>{1, 2, 3}));
}

TEST_F(game_object_test, UnknownTypeIsReportedAndLeftUnbuilt)
{
    // Built by hand rather than through a create call, so the game pointer is set directly, and
    // with a type no case handles.
    game_object odd;
    odd.game = &world.instance();
    odd.type = 42;
    captured_console out;
    odd.initialize();
    // captured_console gathers console output while in scope, and take returns what was printed.
    EXPECT_EQ(out.take(), "UNKNOWN TYPE\n");
    EXPECT_FALSE(odd.initialized);
}

TEST_F(game_object_test, SettersRecordTheAppearance)
{
    game_object* lamp = engine.create_game_light(GAME_OBJECT_LIGHT_TYPE_SPOT, 10);
    lamp->set_color(255, 0, 0, 255);
    // Any value is kept, even one unlike the spot type given at creation.
    lamp->light_set_type(3);
    lamp->light_set_radius(30);
    lamp->set_light_cast_shadows(true);
    lamp->set_shininess(0.5f);
    lamp->load_texture("glow.png");
    lamp->flip();
    lamp->set_fullbright();
    lamp->set_material_type(13);
    lamp->scale(2, 3, 4);
    lamp->set_rotation(0.1f, 0.2f, 0.3f);
    lamp->set_position(7, 8, 9);

    // The listing is made from the object's fields, so each setter above is checked by the value
    // it leaves there.
    game_object_listing listing = make_game_object_listing(*lamp);
    EXPECT_EQ(listing.id, lamp->id);
    EXPECT_EQ(listing.type, GAME_OBJECT_TYPE_LIGHT);
    EXPECT_EQ(listing.color, (std::array<float, 4>{255, 0, 0, 255}));
    EXPECT_EQ(listing.light_type, 3) << "stored as given";
    EXPECT_EQ(listing.light_radius, 30);
    EXPECT_EQ(listing.light_cast_shadows, 1);
    EXPECT_EQ(listing.shininess, 0.5f);
    EXPECT_EQ(listing.texture, "glow.png");
    EXPECT_TRUE(listing.flipped);
    EXPECT_TRUE(listing.fullbright);
    EXPECT_TRUE(listing.shadows);
    EXPECT_EQ(listing.material_type, 13);
    EXPECT_EQ(listing.scale, (network_vector3{2, 3, 4}));
    EXPECT_EQ(listing.rotation, (network_vector3{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(listing.position, (network_vector3{7, 8, 9}));
    // A light carries mass -1, the same value that gave the ghost cube above no physics object.
    EXPECT_EQ(listing.mass, -1);
}

TEST_F(game_object_test, UnloadLeavesTheListButNotThePhysics)
{
    game_object* block = engine.create_game_cube(2, 2, 2, 0);
    const size_t objects = physics.objects.size();
    // Unload takes the object off engine.game_objects, but the count of world physics objects must
    // not change.
    block->unload();
    EXPECT_TRUE(engine.game_objects.empty());
    EXPECT_EQ(physics.objects.size(), objects) << "the mod's unloading releases the world first";
}

// --- Listings of the other arena records ---

TEST_F(game_object_test, ArenaListingsCarryTheRecords)
{
    // The cylinder is made with 2 and 2.75 yet both length and radius list as 2, so the listing
    // drops the fraction.
    active_object* cylinder = engine.create_active_cylinder(1, 50, 3, 2, 2.75f, 4);
    active_object_listing puck_listing = make_active_object_listing(*cylinder);
    EXPECT_EQ(puck_listing.type, ACTIVE_OBJECT_TYPE_CYLINDER);
    EXPECT_EQ(puck_listing.length, 2);
    EXPECT_EQ(puck_listing.radius, 2);
    EXPECT_EQ(puck_listing.mass, 4);
    EXPECT_EQ(puck_listing.position, (network_vector3{1, 50, 3}));

    // The last argument is a turn about y, listed as the middle rotation component. No team has
    // been set, and team_id reads 0.
    net* goal = engine.create_net_square(0, 0, 30, 36, 24, 20, 1, 3.0f);
    net_listing goal_listing = make_net_listing(*goal);
    EXPECT_EQ(goal_listing.team_id, 0);
    EXPECT_EQ(goal_listing.rotation, (network_vector3{0, 3.0f, 0}));
    EXPECT_EQ(goal_listing.size, (network_vector3{36, 24, 20}));
    EXPECT_EQ(goal_listing.radius, 1);

    // The last two flags come out in the listing as visible false and physical true.
    environment_object* rink = engine.create_rounded_container(0, 5, 0, 200, 10, 400, 2, 30, 3, 2, false, true);
    rink->set_color(10, 20, 30, 40);
    environment_object_listing rink_listing = make_environment_object_listing(*rink);
    EXPECT_EQ(rink_listing.type, ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER);
    EXPECT_EQ(rink_listing.size, (network_vector3{200, 10, 400}));
    EXPECT_EQ(rink_listing.corner_size, 30);
    EXPECT_EQ(rink_listing.corner_segments, 3);
    // Environment colours are listed as integers, game object colours as floats.
    EXPECT_EQ(rink_listing.color, (std::array<int32_t, 4>{10, 20, 30, 40}));
    EXPECT_FALSE(rink_listing.visible);
    EXPECT_TRUE(rink_listing.physical);
}

} // namespace

/*
 * Tests the physics_instance wrapper around an ODE world. Each test gets a fresh instance from the
 * fixture, whose SetUp runs initialize while capturing console output. The tests then create
 * shapes, joints and materials through the instance's factory methods, step the world with
 * process, and check both the ODE state and the collision records kept on each object. Records
 * come in mirrored pairs, with first_collisions on one object and second_collisions on the other,
 * and process rebuilds them on each call. Bad numbers from callers are either replaced or refused,
 * with a console report.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "common/console.h"
#include "physics/physics_instance.h"
#include "support/test_game.h"

namespace {

// A bare physics world without a game: server rules, no engine options.
class physics_world : public testing::Test {
protected:
    void SetUp() override
    {
        // The capture must exist before initialize runs, so that the start-up banner it prints
        // ends up in startup_output.
        captured_console out;
        physics.initialize();
        startup_output = out.take();
    }

    // Linear scan that is true when any record in the list has other as its partner, so the order
    // of records and any duplicates do not matter.
    bool names(const std::vector<physics_collision>& records, const physics_object* other)
    {
        for (const physics_collision& record : records)
            if (record.other == other) return true;
        return false;
    }

    physics_instance physics;
    std::string startup_output;
};

TEST_F(physics_world, StartsWithTheGameSettings)
{
    EXPECT_EQ(startup_output, "===============================\nInitializing Physics...\n"
                              "===============================\n0\n");
    dVector3 gravity;
    dWorldGetGravity(physics.world, gravity);
    EXPECT_EQ(gravity[0], 0);
    // The world holds gravity_y scaled by 245, so -45 becomes -11025 here and -10 becomes -2450
    // below, while gravity_y keeps the unscaled value.
    EXPECT_EQ(gravity[1], -11025);
    EXPECT_EQ(gravity[2], 0);
    EXPECT_EQ(physics.gravity_y, -45.0f);
    EXPECT_EQ(dWorldGetContactMaxCorrectingVel(physics.world), 2453920);
    EXPECT_NEAR(dWorldGetContactSurfaceLayer(physics.world), 0.0001, 1e-12);
    EXPECT_EQ(dWorldGetAutoDisableFlag(physics.world), 0);

    physics.set_gravity(0, -10, 0);
    dWorldGetGravity(physics.world, gravity);
    EXPECT_EQ(gravity[1], -2450);
    EXPECT_EQ(physics.gravity_y, -10.0f);
}

TEST_F(physics_world, IdsCountPerKindFromOne)
{
    // The default material exists right after initialize and already holds material id 1, so the
    // first material created here gets 2.
    ASSERT_NE(physics.default_material, nullptr);
    EXPECT_EQ(physics.default_material->id, 1);
    physics_material* material = physics.create_material();
    // Materials, objects and joints each have their own count, so the sphere and plane take object
    // ids 1 and 2 while the ball and motor take joint ids 1 and 2.
    physics_object* first = physics.create_sphere(0, 0, 0, 1, 1);
    physics_object* second = physics.create_plane(0, 1, 0, 0);
    physics_joint* ball = physics.create_ball(0, 0, 0, first, nullptr);
    physics_joint* motor = physics.create_amotor(first, nullptr);

    EXPECT_EQ(material->id, 2);
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(ball->id, 1);
    EXPECT_EQ(motor->id, 2);
    EXPECT_EQ(first->material, physics.default_material);
    EXPECT_EQ(first->collision_group, COLLISION_GROUP_NONE);
    EXPECT_EQ(first->collision_group_id, -1);
    EXPECT_EQ(dGeomGetSpace(first->geom), physics.space_default);
    EXPECT_EQ(dJointGetAMotorMode(motor->joint), dAMotorEuler);

    // Unloading never hands an id out again.
    first->unload();
    // Id 1 is free after the unload, yet the cube gets 3 because the object counter stands at 2
    // and only moves forward.
    EXPECT_EQ(physics.create_cube(0, 0, 0, 1, 1, 1, 0)->id, 3);
}

TEST_F(physics_world, NewMaterialHoldsTheDefaults)
{
    physics_material* material = physics.create_material();
    EXPECT_EQ(material->mode, dContactBounce | dContactSoftCFM);
    EXPECT_EQ(material->mu, 0.0001f);
    EXPECT_EQ(material->mu2, 0.0f);
    EXPECT_EQ(material->bounce, 0.4f);
    EXPECT_EQ(material->bounce_vel, 0.2f);
    EXPECT_EQ(material->soft_cfm, 0.0001f);
    EXPECT_EQ(material->soft_erp, 0.99f);
    EXPECT_EQ(material->owner, &physics);
}

TEST_F(physics_world, BallJointIsAnchoredBesideTheFirstBody)
{
    physics_object* a = physics.create_sphere(1, 2, 3, 0.5f, 1);
    physics_object* b = physics.create_sphere(1, 4, 3, 0.5f, 1);
    // The anchor is an offset from the first body's position: (0, 1, 0) added to a at (1, 2, 3)
    // gives (1, 3, 3), the point midway between the two spheres.
    physics_joint* ball = physics.create_ball(0, 1, 0, a, b);
    dVector3 anchor;
    dJointGetBallAnchor(ball->joint, anchor);
    EXPECT_NEAR(anchor[0], 1, 1e-9);
    EXPECT_NEAR(anchor[1], 3, 1e-9);
    EXPECT_NEAR(anchor[2], 3, 1e-9);
    EXPECT_EQ(dJointGetBody(ball->joint, 0), a->body);
    EXPECT_EQ(dJointGetBody(ball->joint, 1), b->body);
}

TEST_F(physics_world, CylinderCollidesAlongZAndWeighsAlongX)
{
    physics_object* cylinder = physics.create_cylinder(0, 0, 0, 2, 6, 3);
    dReal radius = 0, length = 0;
    dGeomCylinderGetParams(cylinder->geom, &radius, &length);
    EXPECT_EQ(radius, 2);
    EXPECT_EQ(length, 6);

    // Solid cylinder of mass 3, radius 2, half the length (3), axis x.
    dMass mass;
    dBodyGetMass(cylinder->body, &mass);
    EXPECT_NEAR(mass.mass, 3, 1e-9);
    // With m = 3, r = 2 and l = 3 this is m*r*r/2 = 6 about x and m*(r*r/4 + l*l/12) = 3 * 1.75 =
    // 5.25 about y and z.
    EXPECT_NEAR(mass.I[0 * 4 + 0], 3 * 4 / 2.0, 1e-9);
    EXPECT_NEAR(mass.I[1 * 4 + 1], 3 * (4 / 4.0 + 9 / 12.0), 1e-9);
    EXPECT_NEAR(mass.I[2 * 4 + 2], 3 * (4 / 4.0 + 9 / 12.0), 1e-9);
}

TEST_F(physics_world, MassZeroShapeIsStaticAndStillCollides)
{
    // Mass 0 leaves the cube with a geom but no body, so the steps never move it.
    physics_object* ledge = physics.create_cube(0, 0, 0, 4, 1, 4, 0);
    // The ball's bottom at 0.9 - 0.5 = 0.4 lies inside the ledge's top face at 0.5, so the pair
    // touches on the first step.
    physics_object* ball = physics.create_sphere(0, 0.9f, 0, 0.5f, 1);
    ledge->set_space(physics.space_ground);
    ball->set_space(physics.space_active_objects);
    EXPECT_EQ(ledge->body, nullptr);

    for (int step = 0; step < 20; ++step) physics.process();

    const dReal* position = dGeomGetPosition(ledge->geom);
    EXPECT_EQ(position[0], 0);
    EXPECT_EQ(position[1], 0);
    EXPECT_EQ(position[2], 0);
    // The ball lists the ledge among its first collisions and the ledge holds the mirror record
    // among its second ones.
    EXPECT_TRUE(names(ball->first_collisions, ledge));
    EXPECT_TRUE(names(ledge->second_collisions, ball));
}

TEST_F(physics_world, SetSpaceLeavesTheObjectInOneSpace)
{
    physics_object* object = physics.create_sphere(0, 0, 0, 1, 0);
    object->set_space(physics.space_ground);
    // Moving the geom into a new space takes it out of the one it was in, including the default
    // space it started in, so the counts below are 0, 0 and 1.
    object->set_space(physics.space_players);
    EXPECT_EQ(dGeomGetSpace(object->geom), physics.space_players);
    EXPECT_EQ(dSpaceGetNumGeoms(physics.space_default), 0);
    EXPECT_EQ(dSpaceGetNumGeoms(physics.space_ground), 0);
    EXPECT_EQ(dSpaceGetNumGeoms(physics.space_players), 1);
}

TEST_F(physics_world, RecordsLastUntilTheNextStep)
{
    physics_object* ice = physics.create_plane(0, 1, 0, 0);
    physics_object* puck = physics.create_cylinder(0, 0.2f, 0, 1, 0.5f, 1);
    // Placed far from the others so it touches nothing, which shows that only pairs in contact get
    // records.
    physics_object* bystander = physics.create_sphere(50, 50, 50, 1, 1);
    ice->set_space(physics.space_ground);
    puck->set_space(physics.space_active_objects);
    puck->set_rotation(3.14159265f / 2, 0, 0); // lying flat
    physics.process();

    ASSERT_FALSE(puck->first_collisions.empty());
    // Each contact is stored once per side, in the same order and with the same depth, and at most
    // three contacts are recorded for this pair.
    EXPECT_EQ(puck->first_collisions.size(), ice->second_collisions.size());
    EXPECT_LE(puck->first_collisions.size(), 3u);
    for (size_t i = 0; i < puck->first_collisions.size(); ++i)
        EXPECT_EQ(puck->first_collisions[i].depth, ice->second_collisions[i].depth);
    EXPECT_TRUE(bystander->first_collisions.empty() && bystander->second_collisions.empty());

    puck->set_position(0, 100, 0);
    // Each step clears the previous step's records before colliding again, so a puck lifted to y
    // 100 leaves no records on either side.
    physics.process();
    EXPECT_TRUE(puck->first_collisions.empty());
    EXPECT_TRUE(ice->second_collisions.empty());
}

TEST_F(physics_world, UnloadedObjectLeavesNoRecordBehind)
{
    physics_object* ice = physics.create_plane(0, 1, 0, 0);
    physics_object* puck = physics.create_sphere(0, 0.4f, 0, 0.5f, 1);
    physics_object* other = physics.create_sphere(0.5f, 0.4f, 0, 0.5f, 1);
    ice->set_space(physics.space_ground);
    puck->set_space(physics.space_active_objects);
    other->set_space(physics.space_active_objects);
    // The spheres are 0.5 apart with radius 0.5, so they overlap each other and the plane, and
    // puck appears in the records of both other objects.
    physics.process();
    ASSERT_TRUE(names(ice->second_collisions, puck));
    ASSERT_TRUE(names(other->first_collisions, puck) || names(other->second_collisions, puck));

    // The owners read the records in the next tick: none may name a freed object.
    puck->unload();
    // Unloading drops puck's entries from every other object's lists while other's record with the
    // ice stays. It also removes puck from objects and its geom from its space, leaving 2 objects
    // and 1 geom.
    EXPECT_FALSE(names(ice->second_collisions, puck));
    EXPECT_FALSE(names(other->first_collisions, puck) || names(other->second_collisions, puck));
    EXPECT_TRUE(names(ice->second_collisions, other));
    EXPECT_EQ(physics.objects.size(), 2u);
    EXPECT_EQ(dSpaceGetNumGeoms(physics.space_active_objects), 1);
}

TEST_F(physics_world, UnloadOfAnUnlistedRecordOnlyFreesIt)
{
    // This object is built by hand and never enters objects. Unload on it, and on a joint that was
    // never in joints, must work with only the owner set and must leave the lists empty.
    auto* stray_object = new physics_object();
    stray_object->owner = &physics;
    stray_object->id = 77;
    stray_object->unload();
    auto* stray_joint = new physics_joint();
    stray_joint->owner = &physics;
    stray_joint->unload();
    EXPECT_TRUE(physics.objects.empty());
}

TEST_F(physics_world, UnloadObjectsKeepsMaterials)
{
    physics.create_sphere(0, 0, 0, 1, 1);
    physics.create_plane(0, 1, 0, 0);
    physics.create_material();
    // unload_objects clears objects and their geoms but keeps materials: the default one plus the
    // one made here give 2.
    physics.unload_objects();
    EXPECT_TRUE(physics.objects.empty());
    EXPECT_EQ(physics.materials.size(), 2u);
    EXPECT_EQ(dSpaceGetNumGeoms(physics.space_default), 0);
}

TEST_F(physics_world, DroppedBoxComesToRestOnThePlane)
{
    physics_object* ice = physics.create_plane(0, 1, 0, 0);
    physics_object* box = physics.create_cube(0, 3, 0, 1, 1, 1, 1);
    ice->set_space(physics.space_ground);
    box->set_space(physics.space_active_objects);

    // About 0.03 simulated seconds of fall, then the bounces die out.
    for (int step = 0; step < 3000; ++step) physics.process();

    const dReal* position = dBodyGetPosition(box->body);
    const dReal* velocity = dBodyGetLinearVel(box->body);
    // The resting height of 0.5 is half the cube's side of 1, measured above the plane at y 0.
    EXPECT_NEAR(position[1], 0.5, 0.01);
    EXPECT_NEAR(position[0], 0, 0.01);
    EXPECT_LT(std::fabs(velocity[1]), 0.5);
    EXPECT_FALSE(box->first_collisions.empty());
}

TEST_F(physics_world, TearsDownCompletely)
{
    physics.create_sphere(0, 0, 0, 1, 1);
    // The ball joint ties a second sphere to the world, so teardown has objects, a joint and the
    // default material to free.
    physics.create_ball(0, 0, 0, physics.create_sphere(0, 2, 0, 1, 1), nullptr);
    captured_console out;
    physics.deinitialize();
    EXPECT_EQ(out.take(),
              "===============================\nDe-Initializing Physics...\n===============================\n");
    EXPECT_FALSE(physics.initialized);
    EXPECT_TRUE(physics.objects.empty() && physics.materials.empty() && physics.joints.empty());
    EXPECT_EQ(physics.world, nullptr);
    physics.process(); // a stopped world ignores the loop
}

TEST(physics_world_messages, OdeReportsReachTheConsoleInOurWords)
{
    physics_instance physics;
    captured_console out;
    physics.initialize();
    // dMessage is ODE's message call. After initialize, its text reaches the console prefixed with
    // the message number, with printf formatting applied to the arguments.
    dMessage(3, "LCP internal error, s <= 0 (s=%.4e)", -1.0);
    std::string output = out.take();
    EXPECT_NE(output.find("Physics message 3: LCP internal error, s <= 0 (s=-1.0000e+00)\n"), std::string::npos);
}

TEST(physics_world_client, ClientWorldHasNoGravityAndNoContacts)
{
    test_game server_game;
    game_instance& instance = server_game.instance();
    // With network_type 1, initialize sets up a world with zero gravity, and process records no
    // contacts even for the overlapping spheres below.
    instance.network_type = 1;
    physics_instance physics;
    physics.game = &instance;
    captured_console out;
    physics.initialize();
    out.take();

    dVector3 gravity;
    dWorldGetGravity(physics.world, gravity);
    EXPECT_EQ(gravity[1], 0);
    physics_object* a = physics.create_sphere(0, 0, 0, 1, 1);
    physics_object* b = physics.create_sphere(0, 1, 0, 1, 1);
    physics.process();
    EXPECT_TRUE(a->first_collisions.empty() && a->second_collisions.empty());
    EXPECT_TRUE(b->first_collisions.empty() && b->second_collisions.empty());
    // Puts the shared game's network_type back to 0 before test_game goes out of scope.
    instance.network_type = 0;
}

} // namespace

namespace {

// Sizes and places come from mods; a NaN or a body without volume must not reach ODE.
TEST_F(physics_world, UnusableNumbersFromModsAreReplacedAndReported)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    captured_console out;
    // A height of 0 with mass 5 cannot make a body, so the cube is kept static with mass 0 and the
    // problem is reported.
    physics_object* flat = physics.create_cube(0, 1, 0, 2, 0, 2, 5);
    physics_object* lost = physics.create_sphere(nan, 1, 0, 1, 1);
    // Infinite mass counts as not a number and is taken as 0, which leaves the cylinder without a
    // body like any other mass-0 shape.
    physics_object* heavy = physics.create_cylinder(0, 0, 0, 1, 1, std::numeric_limits<float>::infinity());
    physics_object* plane = physics.create_plane(0, 1, 0, nan);
    // Setters refuse bad values instead of replacing them, so gravity stays at -45 and the
    // position keeps the y of 1 it was created with.
    physics.set_gravity(0, nan, 0);
    lost->set_position(0, nan, 0);
    lost->set_rotation(nan, 0, 0);
    std::string output = out.take();

    EXPECT_EQ(flat->body, nullptr);
    EXPECT_EQ(flat->mass, 0);
    ASSERT_NE(lost->body, nullptr);
    // The NaN x given at creation was replaced by 0.
    EXPECT_EQ(dBodyGetPosition(lost->body)[0], 0);
    EXPECT_EQ(heavy->body, nullptr);
    dVector4 plane_parameters;
    dGeomPlaneGetParams(plane->geom, plane_parameters);
    EXPECT_EQ(plane_parameters[3], 0);
    EXPECT_EQ(physics.gravity_y, -45);
    EXPECT_EQ(dBodyGetPosition(lost->body)[1], 1);

    EXPECT_EQ(output, "Physics: create_cube(0, 1, 0, 2, 0, 2, 5): a body needs sizes above 0; the shape stays static\n"
                      "Physics: create_sphere(nan, 1, 0, 1, 1): values that are not numbers are taken as 0\n"
                      "Physics: create_cylinder(0, 0, 0, 1, 1, inf): values that are not numbers are taken as 0\n"
                      "Physics: create_plane(0, 1, 0, nan): values that are not numbers are taken as 0\n"
                      "Physics: set_gravity(0, nan, 0) ignored: gravity must be finite\n"
                      "Physics: set_position(0, nan, 0) ignored: positions must be finite\n"
                      "Physics: set_rotation(nan, 0, 0) ignored: angles must be finite\n");
    // Stepping the world shows that no NaN reached the body's state.
    for (int step = 0; step < 10; ++step) physics.process();
    EXPECT_TRUE(std::isfinite(dBodyGetPosition(lost->body)[1]));
}

} // namespace

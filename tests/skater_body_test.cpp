/*
 * Builds skaters through create_player and initialize and checks the physics this leaves behind.
 * It checks where each part sits after spawning for both handedness values, the counts of new
 * objects and joints, and some material settings. It also checks how yaw turns the bodies, which
 * parts may collide, and the collision group ids. Further tests check that unload and eliminate
 * reach the team, the engine lists and the client. Small helpers map part names to player fields
 * and scan a part's two contact lists. The skater_rink tests use the fixture's spawn and pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/team.h"
#include "physics/physics_joint.h"
#include "physics/physics_material.h"
#include "skater_fixture.h"

namespace {

// One part's expected world position, under a name that part_named accepts.
struct expected_point {
    const char* part;
    double x, y, z;
};

// The two cases differ only in the sign of x for the stick and the arms, so the layout mirrors
// across x with handedness.
struct layout_case {
    float handedness;
    std::vector<expected_point> points;
};

// Spawned at the origin with yaw 0 and the default sizes, after the one settling step.
const layout_case layout_cases[] = {
    {-1,
     {{"lower_body", 0, 0, 0},
      {"upper_body", 0, 19, 0},
      {"stick", -14.725, -7.084, 61.75},
      {"arm_1", -14.725, 28.5, 0},
      {"arm_2", -14.725, 28.5, 15.1667},
      {"arm_3", -14.725, 28.5, 3.45},
      {"arm_4", -65.0845, -4.75, 56.775},
      {"arm_5", 10.45, -8.64, 70.89}}},
    {1,
     {{"lower_body", 0, 0, 0},
      {"upper_body", 0, 19, 0},
      {"stick", 14.725, -7.084, 61.75},
      {"arm_1", 14.725, 28.5, 0},
      {"arm_2", 14.725, 28.5, 15.1667},
      {"arm_3", 14.725, 28.5, 3.45},
      {"arm_4", 65.0845, -4.75, 56.775},
      {"arm_5", -10.45, -8.64, 70.89}}},
};

// Any other name is read as an arm by its last character: "arm_3" gives '3' - '1' = 2, and arms[2]
// is arm_3. Only arm_1 to arm_5 are passed in.
physics_object* part_named(player& skater, const std::string& name)
{
    if (name == "lower_body") return skater.lower_body;
    if (name == "upper_body") return skater.upper_body;
    if (name == "stick") return skater.stick;
    physics_object* arms[] = {skater.arm_1, skater.arm_2, skater.arm_3, skater.arm_4, skater.arm_5};
    return arms[name.back() - '1'];
}

// Fifteen parts, matching the object count that one initialize is expected to add.
std::vector<physics_object*> parts_of(const player& s)
{
    return {s.lower_body, s.lower_body_left, s.lower_body_right,
            s.upper_body, s.upper_body_left, s.upper_body_right,
            s.head,       s.spine_lower,     s.spine_upper,
            s.arm_1,      s.arm_2,           s.arm_3,
            s.arm_4,      s.arm_5,           s.stick};
}

// A contact sits on one object's first_collisions and is mirrored on the other's
// second_collisions, so both lists are scanned.
bool touches_any(const physics_object* part, const std::vector<physics_object*>& others)
{
    for (const auto* list : {&part->first_collisions, &part->second_collisions})
        for (const physics_collision& contact : *list)
            if (std::find(others.begin(), others.end(), contact.other) != others.end()) return true;
    return false;
}

} // namespace

TEST(skater_body, SpawnLayoutMirrorsWithHandedness)
{
    for (const layout_case& c : layout_cases) {
        test_game game;
        player* skater = game.engine().create_player();
        skater->handedness = c.handedness;
        // A fresh skater with position and yaw all zero must report 1 from initialize.
        ASSERT_EQ(skater->initialize(0, 0, 0, 0), 1);
        EXPECT_TRUE(skater->initialized);
        for (const expected_point& p : c.points) {
            // Failures name the part and the handedness, since the loop runs both layouts.
            SCOPED_TRACE(std::string(p.part) + " handedness " + std::to_string(c.handedness));
            const dReal* at = dBodyGetPosition(part_named(*skater, p.part)->body);
            // One step of 0.75 ms has moved the bodies by a few hundredths at most.
            EXPECT_NEAR(at[0], p.x, 0.02);
            EXPECT_NEAR(at[1], p.y, 0.02);
            EXPECT_NEAR(at[2], p.z, 0.02);
        }
    }
}

TEST(skater_body, BuildsPartsMaterialsAndJointsInOneStep)
{
    test_game game;
    physics_instance& physics = *game.instance().physics;
    size_t objects_before = physics.objects.size();
    player* skater = game.engine().create_player();
    skater->initialize(0, 0, 0, 0);

    // Objects are compared with the count before, but joints are compared as an absolute count, so
    // this holds only while the fresh game has no other joints.
    EXPECT_EQ(physics.objects.size(), objects_before + 15);
    EXPECT_EQ(physics.joints.size(), 18u);
    EXPECT_EQ(skater->lower_body_material->mode, dContactBounce | dContactSoftERP | dContactSoftCFM);
    EXPECT_FLOAT_EQ(skater->stick_material->mu, 0.99f);
    EXPECT_FLOAT_EQ(skater->upper_body_material->soft_erp, 0.59f);
    // Geometry riding on another body has no body of its own; links neither collide nor start enabled.
    EXPECT_EQ(skater->head->body, nullptr);
    EXPECT_EQ(dGeomGetBody(skater->head->geom), skater->upper_body->body);
    EXPECT_FALSE(dGeomIsEnabled(skater->arm_3->geom));
    // Gravity is off for the stick and the upper body, so of these three only the lower body is
    // checked for falling.
    EXPECT_EQ(dBodyGetGravityMode(skater->stick->body), 0);
    EXPECT_EQ(dBodyGetGravityMode(skater->upper_body->body), 0);
    // The world took one step: the lower body has started to fall.
    EXPECT_LT(dBodyGetLinearVel(skater->lower_body->body)[1], 0);
}

TEST(skater_body, YawTurnsEveryBodyButNotTheLayout)
{
    test_game game;
    player* skater = game.engine().create_player();
    // A yaw of about π/2 is a quarter turn.
    skater->initialize(0, 0, 0, 1.5707963f);
    for (physics_object* part : {skater->lower_body, skater->stick, skater->arm_5}) {
        const dReal* r = dBodyGetRotation(part->body);
        EXPECT_NEAR(r[2], 1, 1e-6); // local z now points along world +x
    }
    // The stick's z stays at the unturned layout value of 61.75, so yaw turns the bodies without
    // moving where the parts are placed.
    EXPECT_NEAR(dBodyGetPosition(skater->stick->body)[2], 61.75, 0.02);
}

TEST_F(skater_rink, PartsOfOneSkaterNeverCollideTwoSkatersDo)
{
    engine.tool_player_collisions = true;
    player* first = spawn(0, 0);
    player* second = spawn(12, 0); // bodies overlapping
    // Contacts are collected during passes, so three passes give them time to appear.
    pass(3);
    std::vector<physics_object*> own = parts_of(*first);
    std::vector<physics_object*> theirs = parts_of(*second);
    bool touched_other = false;
    for (physics_object* part : own) {
        EXPECT_FALSE(touches_any(part, own));
        touched_other = touched_other || touches_any(part, theirs);
    }
    EXPECT_TRUE(touched_other);
}

TEST_F(skater_rink, StickGroupIdIsTheClientIdBodyIdIsThePlayerId)
{
    engine.create_client();
    engine.create_client(); // client ids run ahead of player ids
    player* skater = spawn(0, 0);
    // The ids must differ, or the next two checks could not tell the client id from the player id.
    EXPECT_NE(skater->_client->id, skater->id);
    EXPECT_EQ(skater->stick->collision_group, COLLISION_GROUP_PLAYER_TOOL);
    EXPECT_EQ(skater->stick->collision_group_id, skater->_client->id);
    EXPECT_EQ(skater->lower_body->collision_group_id, skater->id);
    EXPECT_EQ(skater->head->collision_group, COLLISION_GROUP_PLAYER);
}

TEST_F(skater_rink, UnloadRemovesEverythingItBuilt)
{
    team* side = engine.create_team();
    size_t objects = physics.objects.size();
    size_t materials = physics.materials.size();
    client* owner = engine.create_client();
    owner->_team = side;
    player* skater = engine.create_player();
    skater->_client = owner;
    skater->initialize(0, 10, 0, 0);
    EXPECT_EQ(side->players.size(), 1u);
    pass(5);

    // Unload must empty the team and engine lists and return the object and material counts to the
    // values taken before the client was created.
    skater->unload();
    EXPECT_TRUE(side->players.empty());
    EXPECT_TRUE(engine.players.empty());
    EXPECT_EQ(physics.objects.size(), objects);
    EXPECT_EQ(physics.materials.size(), materials);
    EXPECT_TRUE(physics.joints.empty());
    pass(2); // the world steps on without the skater
}

TEST_F(skater_rink, UnloadOfAnUnlistedSkaterLeavesItAlone)
{
    player* skater = spawn(0, 0);
    // With the skater off engine.players, unload leaves it untouched and initialized stays true.
    engine.players.clear();
    skater->unload();
    EXPECT_TRUE(skater->initialized);
    engine.players.push_back(skater); // the fixture releases it
}

TEST_F(skater_rink, EliminationGoesToTheClient)
{
    player* skater = spawn(0, 0);
    EXPECT_EQ(skater->get_client(), skater->_client);
    // Eliminating the skater sets the flag on its client, and uneliminate clears it again.
    skater->eliminate();
    EXPECT_TRUE(skater->_client->eliminated);
    skater->uneliminate();
    EXPECT_FALSE(skater->_client->eliminated);
}

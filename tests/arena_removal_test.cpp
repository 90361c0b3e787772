/*
 * Checks deferred freeing of active objects. While an active_object_pass_scope is open,
 * clear_active_objects takes objects off the engine list at once and marks them removed. Their
 * physics objects stay in the world, held in retired_active_objects, until the outermost scope
 * closes. A step taken meanwhile neither records contacts for them nor moves them, and an object
 * created inside the scope stays on the list.
 */
#include "arena_world.h"

namespace {

using removal_test = arena_test;

TEST_F(removal_test, UnloadDuringAPassWaitsForThePassToEnd)
{
    active_object* first = add_puck(-10);
    active_object* second = add_puck(10);
    pass(5);
    const size_t world_objects = physics.objects.size();
    {
        // The scope marks a pass as under way, so removals are held until it closes.
        active_object_pass_scope pass_under_way(engine);
        engine.clear_active_objects();
        EXPECT_TRUE(engine.active_objects.empty()) << "gone from the list at once";
        EXPECT_EQ(engine.get_active_object_by_id(first->id), nullptr);
        // Still readable by the code that was performing them.
        EXPECT_TRUE(first->removed && second->removed);
        EXPECT_EQ(first->_physics_object->collision_group, COLLISION_GROUP_ACTIVE_OBJECT);
        EXPECT_EQ(physics.objects.size(), world_objects);
        // The list must still hold two entries, not three.
        first->unload(); // a second unload of a waiting object changes nothing
        EXPECT_EQ(engine.retired_active_objects.size(), 2u);
        // A step taken meanwhile (a callback may take one) neither touches nor moves them.
        const dReal height = dBodyGetPosition(first->_physics_object->body)[1];
        physics.process();
        EXPECT_TRUE(first->_physics_object->first_collisions.empty());
        EXPECT_TRUE(ice->second_collisions.empty());
        EXPECT_EQ(dBodyGetPosition(first->_physics_object->body)[1], height);
    }
    EXPECT_TRUE(engine.retired_active_objects.empty());
    // Closing the scope empties the retired list and frees both pucks' physics objects.
    EXPECT_EQ(physics.objects.size(), world_objects - 12) << "both pucks' six boxes released";
}

TEST_F(removal_test, NestedScopesFreeOnlyWhenTheOutermostCloses)
{
    add_puck();
    {
        active_object_pass_scope outer(engine);
        {
            active_object_pass_scope inner(engine);
            engine.clear_active_objects();
        }
        EXPECT_EQ(engine.retired_active_objects.size(), 1u);
    }
    EXPECT_TRUE(engine.retired_active_objects.empty());
    // The depth counter returns to zero once every scope has closed.
    EXPECT_EQ(engine.active_object_pass_depth, 0);
}

TEST_F(removal_test, ObjectCreatedDuringAPassWaitsForTheNextPass)
{
    add_puck();
    {
        active_object_pass_scope pass_under_way(engine);
        engine.clear_active_objects();
        // A puck made inside the scope joins the list unmarked and still exists after later
        // passes.
        active_object* fresh = add_puck(0, 50, 0);
        EXPECT_EQ(engine.active_objects.size(), 1u);
        EXPECT_FALSE(fresh->removed);
    }
    pass(2);
    EXPECT_EQ(engine.active_objects.size(), 1u);
}

} // namespace

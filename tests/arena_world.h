#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "common/clock.h"
#include "engine/game_action.h"
#include "objects/active_object.h"
#include "physics/physics_instance.h"
#include "support/test_game.h"

// A server-mode engine with an ice plane in the ground space and a hand-driven clock,
// for arena objects under real physics. The test game releases what the test created.
class arena_test : public ::testing::Test {
protected:
    // A puck this size and mass settles on the ice; its centre then rests near this height.
    static constexpr float PUCK_RADIUS = 2.0f;
    static constexpr float PUCK_LENGTH = 2.0f;
    static constexpr float PUCK_MASS = 0.2f;
    static constexpr float PUCK_REST_Y = 0.78f;

    fake_clock clock{0};
    test_game world;
    engine_instance& engine = world.engine();
    physics_instance& physics = *world.instance().physics;
    physics_object* ice = nullptr;

    void SetUp() override
    {
        ice = physics.create_plane(0, 1, 0, 0);
        ice->collision_group = COLLISION_GROUP_GROUND;
        ice->set_space(physics.space_ground);
    }

    void TearDown() override { discard_actions(); }

    active_object* add_puck(float x = 0, float y = PUCK_REST_Y, float z = 0)
    {
        return engine.create_active_puck(x, y, z, PUCK_RADIUS, PUCK_LENGTH, PUCK_MASS);
    }

    // One processing pass as the loop runs it, 8 ms apart.
    void pass(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            engine.process_pass(pass_kind::play);
            clock.advance(8);
        }
    }

    static const dReal* velocity(const active_object& object)
    {
        return dBodyGetLinearVel(object._physics_object->body);
    }
    static void set_velocity(active_object& object, dReal vx, dReal vy, dReal vz)
    {
        dBodySetLinearVel(object._physics_object->body, vx, vy, vz);
    }

    // The queued sound actions' sound numbers, emptying the queue.
    std::vector<int32_t> take_sounds()
    {
        std::vector<int32_t> sounds;
        for (game_action* action : engine.game_actions)
            if (action->type == GAME_ACTION_TYPE_3D_SOUND) sounds.push_back(action->values[0]);
        discard_actions();
        return sounds;
    }

    void discard_actions()
    {
        for (game_action* action : engine.game_actions) delete action;
        engine.game_actions.clear();
    }
};

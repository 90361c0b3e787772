#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/clock.h"
#include "engine/engine_instance.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "support/test_game.h"

// A server-mode game with an ice surface (for bodies and for sticks) and helpers to put
// skaters and a resting puck on it and to run processing passes.
class skater_rink : public testing::Test {
protected:
    test_game game;
    fake_clock clock{1000};
    engine_instance& engine = game.engine();
    physics_instance& physics = *game.instance().physics;

    void SetUp() override
    {
        add_ice(physics.space_ground);
        add_ice(physics.space_ground_stick);
    }

    void add_ice(dSpaceID space)
    {
        physics_object* ice = physics.create_plane(0, 1, 0, 0);
        ice->collision_group = COLLISION_GROUP_GROUND;
        ice->set_space(space);
    }

    // A skater of its own client, standing on the ice at (x, z) facing yaw.
    player* spawn(float x, float z, float yaw = 0, float handedness = -1)
    {
        client* owner = engine.create_client();
        player* skater = engine.create_player();
        skater->_client = owner;
        owner->_player = skater;
        skater->handedness = handedness;
        skater->initialize(x, skater->body_radius, z, yaw);
        return skater;
    }

    // A puck listed as an active object and tagged the way a mod's puck is. It is held
    // in place (no body): these tests are about the skater's side of the touch.
    active_object* puck_at(float x, float z)
    {
        auto* puck = new active_object();
        puck->game = &game.instance();
        puck->id = ++engine.last_active_object_id;
        engine.active_objects.push_back(puck);
        puck_body = physics.create_cube(x, 1.27f, z, 6.65f, 2.54f, 6.65f, 0);
        puck_body->collision_group = COLLISION_GROUP_ACTIVE_OBJECT;
        puck_body->collision_group_id = puck->id;
        puck_body->set_space(physics.space_active_objects);
        return puck;
    }

    // One processing pass as the loop makes it, 8 ms apart.
    void pass(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            engine.process_pass(pass_kind::play);
            clock.advance(8);
        }
    }

    // Passes until the skater stands on the ice (a fresh skater lands within a few).
    void settle(int count = 60) { pass(count); }

    // A contact record as the step leaves it: on the first object and mirrored on the second.
    static void record_contact(physics_object* first, physics_object* second, float depth)
    {
        first->first_collisions.push_back({second, depth});
        second->second_collisions.push_back({first, depth});
    }
    static void forget_contacts(physics_object* first, physics_object* second)
    {
        std::erase_if(first->first_collisions, [&](const physics_collision& c) { return c.other == second; });
        std::erase_if(second->second_collisions, [&](const physics_collision& c) { return c.other == first; });
    }

    static const dReal* position_of(const physics_object* part) { return dBodyGetPosition(part->body); }
    static double heading_of(const player* skater)
    {
        const dReal* r = dBodyGetRotation(skater->lower_body->body);
        // The body's forward axis (its local z) projected on the ice.
        return std::atan2(r[2], r[10]);
    }
    static double forward_speed_of(const player* skater)
    {
        dVector3 local;
        const dReal* v = dBodyGetLinearVel(skater->lower_body->body);
        dBodyVectorFromWorld(skater->lower_body->body, v[0], v[1], v[2], local);
        return local[2];
    }

    physics_object* puck_body = nullptr;
};

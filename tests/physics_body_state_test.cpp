/*
 * Tests body_state_is_finite and put_body_at_rest on ODE bodies in a small world: a plane of ice,
 * a unit cube resting on it and a second cube five units away. The checks break one part of a
 * body's state with NaN or infinity and confirm the check notices while the neighbour stays
 * finite. They then reset the body and confirm the world keeps stepping normally.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "common/console.h"
#include "physics/body_state.h"
#include "physics/physics_instance.h"

namespace {

class body_state : public testing::Test {
protected:
    // Initialization prints to the console, which is captured and discarded. A cube of size 1
    // centred at y 0.5 has its base on the plane.
    void SetUp() override
    {
        captured_console out;
        physics.initialize();
        out.take();
        ice = physics.create_plane(0, 1, 0, 0);
        ice->set_space(physics.space_ground);
        puck = physics.create_cube(0, 0.5f, 0, 1, 1, 1, 1);
        puck->set_space(physics.space_active_objects);
        neighbour = physics.create_cube(5, 0.5f, 0, 1, 1, 1, 1);
        neighbour->set_space(physics.space_active_objects);
    }

    physics_instance physics;
    physics_object* ice = nullptr;
    physics_object* puck = nullptr;
    physics_object* neighbour = nullptr;
};

TEST_F(body_state, BrokenBodyIsFoundAndPutBackAtRest)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    physics.process();
    ASSERT_TRUE(body_state_is_finite(puck->body));

    // What an extreme force or a bad joint leaves behind: the next step spreads it to
    // the position and rotation.
    dBodySetLinearVel(puck->body, nan, 0, 0);
    dBodyAddTorque(puck->body, 0, infinity, 0);
    physics.process();
    ASSERT_FALSE(body_state_is_finite(puck->body));
    EXPECT_TRUE(body_state_is_finite(neighbour->body));

    // The rotation had become non-finite, so the reset leaves the identity quaternion, whose w
    // component q[0] is 1.
    put_body_at_rest(puck->body, 0, 0.5, 0);
    EXPECT_TRUE(body_state_is_finite(puck->body));
    const dReal* q = dBodyGetQuaternion(puck->body);
    EXPECT_EQ(q[0], 1);

    // The world carries on: the body settles on the ice again and stays finite.
    for (int step = 0; step < 500; ++step) physics.process();
    EXPECT_TRUE(body_state_is_finite(puck->body));
    EXPECT_TRUE(body_state_is_finite(neighbour->body));
    // After settling, the cube's centre again sits half its size above the plane, and its
    // collision records show it touching the ice.
    EXPECT_NEAR(dBodyGetPosition(puck->body)[1], 0.5, 0.01);
    EXPECT_FALSE(puck->first_collisions.empty());
}

TEST_F(body_state, EachPartOfTheStateCounts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    void (*breakers[])(dBodyID, double) = {
        [](dBodyID body, double bad) { dBodySetPosition(body, 0, bad, 0); },
        [](dBodyID body, double bad) { dBodySetLinearVel(body, 0, 0, bad); },
        [](dBodyID body, double bad) { dBodySetAngularVel(body, bad, 0, 0); },
        [](dBodyID body, double bad) { dBodySetForce(body, 0, bad, 0); },
        [](dBodyID body, double bad) { dBodySetTorque(body, 0, 0, bad); },
    };
    // Each breaker damages a different part of the state: position, linear or angular velocity,
    // force or torque. The reset must restore every one of them.
    for (auto breaker : breakers) {
        breaker(puck->body, nan);
        EXPECT_FALSE(body_state_is_finite(puck->body));
        put_body_at_rest(puck->body, 0, 0.5, 0);
        EXPECT_TRUE(body_state_is_finite(puck->body));
    }

    // A finite rotation survives the reset.
    dQuaternion turned = {std::sqrt(0.5), 0, std::sqrt(0.5), 0};
    dBodySetQuaternion(puck->body, turned);
    put_body_at_rest(puck->body, 0, 0.5, 0);
    EXPECT_NEAR(dBodyGetQuaternion(puck->body)[2], std::sqrt(0.5), 1e-12);
}

} // namespace

#include <gtest/gtest.h>

#include "engine/position.h"
#include "engine/team.h"
#include "skater_fixture.h"
#include "support/mod_fixture.h"

// A faceoff rebuilds every skater at its spawn point: same id, same held controls, a
// fresh body.

TEST_F(skater_rink, FaceoffRespawnsSkatersKeepingIdAndHeldControls)
{
    team* side = engine.create_team();
    side->spawn_x = 100;
    side->spawn_y = 9.5f;
    side->spawn_z = -50;
    position* place = engine.create_position();
    client* owner = engine.create_client();
    owner->_team = side;
    owner->_position = place;
    {
        captured_console quiet;
        owner->enter_gameplay();
    }
    player* before = owner->_player;
    ASSERT_NE(before, nullptr);
    before->id = 42;
    before->turning_state = TURNING_STATE_RIGHT;
    before->movement_state = MOVEMENT_STATE_FORWARD;
    before->leg_state = LEG_STATE_CROUCH;
    before->stick_pitch = 0.25f;
    before->stick_yaw = -0.5f;
    before->blade_angle = 0.75f;
    pass(150); // skated away from the spawn point

    {
        captured_console quiet;
        engine.start_play();
    }
    player* after = owner->_player;
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(engine.players.size(), 1u);
    EXPECT_EQ(after->id, 42);
    EXPECT_EQ(after->turning_state, TURNING_STATE_RIGHT);
    EXPECT_EQ(after->movement_state, MOVEMENT_STATE_FORWARD);
    EXPECT_EQ(after->leg_state, LEG_STATE_CROUCH);
    EXPECT_FLOAT_EQ(after->stick_pitch, 0.25f);
    EXPECT_FLOAT_EQ(after->stick_yaw, -0.5f);
    EXPECT_FLOAT_EQ(after->blade_angle, 0.75f);
    EXPECT_EQ(side->players.size(), 1u);
    EXPECT_EQ(side->players.front(), after);
    // Thirty settling passes under the held controls move it only a little from its spawn.
    const dReal* at = position_of(after->lower_body);
    EXPECT_NEAR(at[0], 100, 15);
    EXPECT_NEAR(at[2], -50, 15);
    EXPECT_TRUE(after->body_is_finite());
}

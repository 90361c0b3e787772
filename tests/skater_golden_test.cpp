#include <gtest/gtest.h>

#include <cmath>

#include "skater_fixture.h"
#include "support/golden_hash.h"

// A scripted scene whose outcome is pinned: three skaters skate, turn, crouch, jump and
// sweep their sticks for 600 passes, two of them into each other. Any change to the
// skater's control laws, its body or the stepping shows up here as a different hash;
// when such a change is intended, the new value is printed for updating the pin.

TEST_F(skater_rink, GoldenRun)
{
    player* skaters[] = {spawn(0, 0), spawn(150, 40, 3.14159f, 1), spawn(-300, -200, 0.5f)};
    skaters[1]->movement_state = MOVEMENT_STATE_FORWARD;
    for (int tick = 0; tick < 600; ++tick) {
        player& a = *skaters[0];
        a.movement_state = tick < 300 ? MOVEMENT_STATE_FORWARD : MOVEMENT_STATE_STOPPED;
        a.turning_state = static_cast<uint8_t>((tick / 80) % 3);
        a.stick_yaw = std::sin(0.05f * static_cast<float>(tick));
        a.stick_pitch = tick % 200 < 20 ? 1.0f : -0.3f;
        a.blade_angle = 0.5f;
        player& c = *skaters[2];
        c.leg_state = tick % 150 < 30 ? LEG_STATE_CROUCH : (tick % 150 < 40 ? LEG_STATE_JUMP : LEG_STATE_NONE);
        c.movement_state = MOVEMENT_STATE_BACKWARD;
        c.body_yaw = 0.5f;
        c.body_pitch = -0.4f;
        pass();
    }

    golden_hash hash;
    for (player* skater : skaters) {
        for (const physics_object* part : {skater->lower_body, skater->upper_body, skater->stick})
            hash.mix_point(dBodyGetPosition(part->body));
        hash.mix(skater->on_ground);
        hash.mix(skater->fallen);
    }
    EXPECT_EQ(hash.text(), "0xfc471ff401c5a238") << "new golden value";
}

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "quellith_client/client_session.h"
#include "support/mod_fixture.h"
#include "support/test_client.h"

// The headless client's controller against the real server: from the world state alone it
// must steer its skater to a puck lying far off its heading and keep it within the stick's
// reach. This checks the wire's angle conventions end to end, not only the control law.

namespace {

float distance_to_puck(const client_session& session)
{
    auto own = session.view.player_poses.find(session.view.own_player_id());
    std::optional<network_pose> puck = session.view.puck_pose();
    if (own == session.view.player_poses.end() || !puck) return -1;
    return std::hypot((*puck)[0] - own->second.lower_body[0], (*puck)[2] - own->second.lower_body[2]);
}

} // namespace

TEST(e2e_chase, PlayingClientSkatesToThePuck)
{
    scoped_work_dir dir;
    loopback_server server;
    engine_instance& engine = server.engine();
    captured_console console;
    install_fixture_mod(dir, "e2e_chase");
    engine.mod_name = "e2e_chase";
    engine.load_mod();

    client_options options;
    options.port = server.port();
    options.play = true;
    std::ostringstream out;
    client_session player(options, 0, out);
    ASSERT_TRUE(player.open());

    float start = -1, closest = 1e9f;
    // Eight seconds of game time; the skater may circle the puck but must reach it.
    for (int i = 0; i < 1000; ++i) {
        engine.loop_iteration();
        server.clock.advance(8);
        player.step(server.clock.get());
        const float distance = distance_to_puck(player);
        if (distance < 0) continue;
        if (start < 0) start = distance;
        closest = std::min(closest, distance);
    }
    player.close();
    ASSERT_GT(start, 400.0f) << "the puck starts about 424 away";
    EXPECT_LT(closest, 90.0f) << console.take();
}

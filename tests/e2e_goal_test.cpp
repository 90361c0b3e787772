#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/team.h"
#include "quellith_client/client_session.h"
#include "quellith_client/message_text.h"
#include "support/mod_fixture.h"
#include "support/test_client.h"

// A whole match over loopback: the real server host running a small mod, two headless
// clients on opposite teams, an administrator among them. The mod puts the puck under the
// home skater's blade inside the away net's goal volume, so moving the game to round 1
// scores a goal credited to that skater; running out the clock of the last round then
// ends the game and a new one starts. Every client must hear of each step, in order.

namespace {

// The events of a match as a client sees them, one line each; world states, clock
// updates, sounds and object traffic are left out.
std::string event_line(const server_message& message)
{
    if (auto* action = std::get_if<game_action_message>(&message)) {
        if (action->type == GAME_ACTION_TYPE_3D_SOUND || action->type == GAME_ACTION_TYPE_SOUND) return "";
        // Action ids are the server's own counter.
        game_action_message anonymous = *action;
        anonymous.id = 0;
        return describe_message(anonymous);
    }
    if (std::holds_alternative<score_update_message>(message) ||
        std::holds_alternative<statistic_update_message>(message) ||
        std::holds_alternative<announce_new_game_message>(message) ||
        std::holds_alternative<chat_to_client_message>(message))
        return describe_message(message);
    return "";
}

class e2e_goal : public ::testing::Test {
protected:
    scoped_work_dir dir;
    loopback_server server;
    engine_instance& engine = server.engine();
    captured_console console;
    std::unique_ptr<client_session> home, away;
    std::vector<std::string> home_events, away_events;
    std::ostringstream out;
    client_options home_options, away_options;

    void SetUp() override
    {
        install_fixture_mod(dir, "e2e_goal");
        engine.mod_name = "e2e_goal";
        engine.load_mod();
        ASSERT_EQ(engine.teams.size(), 2u);

        for (client_options* options : {&home_options, &away_options}) {
            options->port = server.port();
            options->stand = true;
            options->position_id = 1;
        }
        home_options.name = "home";
        home_options.team_id = engine.teams[0]->id;
        away_options.name = "away";
        away_options.team_id = engine.teams[1]->id;
        home = std::make_unique<client_session>(home_options, 0, out);
        away = std::make_unique<client_session>(away_options, 1, out);
        ASSERT_TRUE(home->open() && away->open());
        home->observer = [this](const server_message& m) { record(home_events, m); };
        away->observer = [this](const server_message& m) { record(away_events, m); };
    }

    void TearDown() override
    {
        home->close();
        away->close();
    }

    static void record(std::vector<std::string>& events, const server_message& message)
    {
        if (std::string line = event_line(message); !line.empty()) events.push_back(line);
    }

    // Engine loop iterations 8 ms of game time apart, each followed by both clients;
    // until `done` holds or the bound runs out.
    template <class F>
    bool run_until(F done, int iterations)
    {
        for (int i = 0; i < iterations; ++i) {
            if (done()) return true;
            engine.loop_iteration();
            server.clock.advance(8);
            home->step(server.clock.get());
            away->step(server.clock.get());
        }
        return done();
    }

    bool both_heard(const std::string& line)
    {
        auto heard = [&](const std::vector<std::string>& events) {
            return std::find(events.begin(), events.end(), line) != events.end();
        };
        return heard(home_events) && heard(away_events);
    }
};

} // namespace

TEST_F(e2e_goal, GoalThenGameOverThenANewGameReachEveryClientInOrder)
{
    ASSERT_TRUE(run_until([&] { return home->playing() && away->playing(); }, 1000));
    // A few passes so the home blade has touched the puck in the warm-up.
    run_until([] { return false; }, 30);
    home_events.clear();
    away_events.clear();
    const int32_t scorer = home->view.own_client_id;
    const int32_t other = away->view.own_client_id;
    const std::string home_team = std::to_string(home_options.team_id);

    ASSERT_TRUE(home->send_chat("/admin 80417"));
    ASSERT_TRUE(home->send_chat("/set period 1"));
    const std::string goal_action =
        "GAME_ACTION id=0 type=2 sub_type=0 values=(" + std::to_string(scorer) + ",0,0,0,0,0,0,0)";
    ASSERT_TRUE(run_until([&] { return both_heard(goal_action); }, 500)) << console.take();

    // Run out the last regulation round once play restarts after the goal.
    ASSERT_TRUE(home->send_chat("/set period 3"));
    ASSERT_TRUE(home->send_chat("/set clock 1"));
    ASSERT_TRUE(run_until([&] { return both_heard("ANNOUNCE_NEW_GAME"); }, 2500)) << console.take();

    const std::string zeroed = " values=[0,0]";
    const std::vector<std::string> expected = {
        "CHAT_MESSAGE sender=0 kind=0 text=\"home Admin\"",
        "CHAT_MESSAGE sender=0 kind=0 text=\"home - Set Period\"",
        "SCORE_UPDATE team=" + home_team + " score=1",
        "STATISTIC_UPDATE client=" + std::to_string(scorer) + " values=[1,0]",
        goal_action,
        "CHAT_MESSAGE sender=0 kind=0 text=\"home - Set Period\"",
        "CHAT_MESSAGE sender=0 kind=0 text=\"home - Set Clock\"",
        "GAME_ACTION id=0 type=3 sub_type=0 values=(" + home_team + ",0,0,0,0,0,0,0)",
        // The new game zeroes every statistic of every client, one update per value.
        "STATISTIC_UPDATE client=" + std::to_string(scorer) + zeroed,
        "STATISTIC_UPDATE client=" + std::to_string(scorer) + zeroed,
        "STATISTIC_UPDATE client=" + std::to_string(other) + zeroed,
        "STATISTIC_UPDATE client=" + std::to_string(other) + zeroed,
        "ANNOUNCE_NEW_GAME",
    };
    EXPECT_EQ(home_events, expected);
    EXPECT_EQ(away_events, expected);
    const std::string log = console.take();
    EXPECT_NE(log.find("Goal scored by home"), std::string::npos) << log;
}

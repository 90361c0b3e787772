/*
 * Drives engine.loop_game_actions over hand-built queues and checks how each action type changes
 * the engine. The fixture's queue helper creates an action through the engine, fills its type,
 * sub_type and first three values, and appends it. A team point credits the goal and assist
 * statistics found by abbreviation and records the scorer and assists. Game over and state change
 * set the engine's result and state, other types are consumed without effect, and every run leaves
 * the queue empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/constants.h"
#include "support/match_fixture.h"

namespace {

class match_actions : public match_test {
protected:
    // Only values[0..2] are written; the remaining entries keep what create_game_action gave them.
    game_action* queue(uint8_t type, std::array<int32_t, 3> values, uint8_t sub_type = 0)
    {
        game_action* action = engine.create_game_action();
        action->type = type;
        action->sub_type = sub_type;
        for (size_t i = 0; i < values.size(); ++i) action->values[i] = values[i];
        engine.game_actions.push_back(action);
        return action;
    }

    // Five clients, so ids 3 and 5 exist.
    void add_clients()
    {
        for (const char* name : {"c1", "c2", "c3", "c4", "c5"}) add_client(name);
    }
};

TEST_F(match_actions, TeamPointCreditsGoalAndAssistStatistics)
{
    add_statistic(L"G");
    add_statistic(L"A");
    add_statistic(L"PTS");
    add_clients();
    // The values hold the scorer's client id, then the first and second assist's ids, with 0 for
    // none.
    queue(GAME_ACTION_TYPE_TEAM_POINT, {3, 5, 0});

    captured_console out;
    engine.loop_game_actions();
    std::string output = out.take();

    // The line comes first; the mod hook's banner follows.
    EXPECT_TRUE(output.starts_with("TEAM POINT GAME ACTION 3 5 0\n")) << output;
    EXPECT_EQ(engine.get_client_by_id(3)->stats, (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(engine.get_client_by_id(5)->stats, (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(engine.last_goal_scorer, engine.get_client_by_id(3));
    EXPECT_EQ(engine.last_goal_assist_1, engine.get_client_by_id(5));
    EXPECT_EQ(engine.last_goal_assist_2, nullptr);
    EXPECT_TRUE(engine.game_actions.empty());
}

TEST_F(match_actions, SecondAssistAddsToTheSameStatistic)
{
    add_statistic(L"A");
    add_statistic(L"G");
    add_clients();
    // Statistics are A then G here, so goals land in index 1: client 1 ends {0, 1}, client 2
    // assists twice for {2, 0}, and client 4 gets an assist now and the goal in the next action
    // for {1, 1}.
    queue(GAME_ACTION_TYPE_TEAM_POINT, {1, 2, 4});
    queue(GAME_ACTION_TYPE_TEAM_POINT, {4, 2, 0});
    engine.loop_game_actions();
    EXPECT_EQ(engine.get_client_by_id(1)->stats, (std::vector<float>{0, 1}));
    EXPECT_EQ(engine.get_client_by_id(2)->stats, (std::vector<float>{2, 0}));
    EXPECT_EQ(engine.get_client_by_id(4)->stats, (std::vector<float>{1, 1}));
    EXPECT_EQ(engine.last_goal_scorer, engine.get_client_by_id(4));
}

TEST_F(match_actions, OfTwoGoalStatisticsTheLaterCounts)
{
    add_statistic(L"G");
    add_statistic(L"A");
    add_statistic(L"G");
    add_clients();
    // With two statistics abbreviated G, only the later one, index 2, receives the goal.
    queue(GAME_ACTION_TYPE_TEAM_POINT, {3, 0, 0});
    engine.loop_game_actions();
    EXPECT_EQ(engine.get_client_by_id(3)->stats, (std::vector<float>{0, 0, 1}));
}

TEST_F(match_actions, WithoutGoalOrAssistStatisticsNothingIsRecorded)
{
    add_statistic(L"S");
    add_clients();
    queue(GAME_ACTION_TYPE_TEAM_POINT, {3, 5, 1});
    engine.loop_game_actions();
    for (client* participant : engine.clients) EXPECT_EQ(participant->stats, (std::vector<float>{0}));
    // The scorer is still recorded even though no statistic was found to credit.
    EXPECT_EQ(engine.last_goal_scorer, engine.get_client_by_id(3));

    // And a mod with no statistics at all.
    unload_all(engine.statistics);
    // This client is added after the statistics were unloaded and starts with an empty stats
    // vector, which the team point crediting it leaves empty.
    add_client("late");
    queue(GAME_ACTION_TYPE_TEAM_POINT, {6, 0, 0});
    engine.loop_game_actions();
    EXPECT_TRUE(engine.get_client_by_id(6)->stats.empty());
}

TEST_F(match_actions, IdsNamingNobodyGiveNullReferences)
{
    add_statistic(L"G");
    add_statistic(L"A");
    add_clients();
    engine.last_goal_scorer = engine.get_client_by_id(1);
    engine.winning_team = add_team();
    engine.deciding_goal_scorer = engine.get_client_by_id(1);
    // Id 42 names no client and -1 names none either; both resolve to nullptr and overwrite the
    // earlier non-null scorer, winner and deciding scorer instead of being skipped.
    queue(GAME_ACTION_TYPE_TEAM_POINT, {42, -1, 0});
    queue(GAME_ACTION_TYPE_GAME_OVER, {42, 77, 0});
    engine.loop_game_actions();
    EXPECT_EQ(engine.last_goal_scorer, nullptr);
    EXPECT_EQ(engine.last_goal_assist_1, nullptr);
    EXPECT_EQ(engine.winning_team, nullptr);
    EXPECT_EQ(engine.deciding_goal_scorer, nullptr);
    for (client* participant : engine.clients) EXPECT_EQ(participant->stats, (std::vector<float>{0, 0}));
}

TEST_F(match_actions, GameOverAndStateChangeAreApplied)
{
    add_clients();
    team* first = add_team();
    team* second = add_team();
    // Game over reads values[0] as the winning team's id and values[1] as the deciding scorer's
    // client id.
    queue(GAME_ACTION_TYPE_GAME_OVER, {second->id, 2, 0});
    // For a state change the new state comes from sub_type and the pause length from values[0].
    queue(GAME_ACTION_TYPE_STATE_CHANGE, {9, 0, 0}, GAME_STATE_FACEOFF);
    queue(GAME_ACTION_TYPE_3D_SOUND, {GAME_SOUND_PUCK_POST, 0, 0});
    queue(GAME_ACTION_TYPE_SOUND, {1, 2, 3});
    // Type 200 matches no known action; it is still removed from the queue.
    queue(200, {1, 2, 3});
    engine.loop_game_actions();
    EXPECT_EQ(engine.winning_team, second);
    EXPECT_NE(engine.winning_team, first);
    EXPECT_EQ(engine.deciding_goal_scorer, engine.get_client_by_id(2));
    EXPECT_EQ(engine.game_state, GAME_STATE_FACEOFF);
    EXPECT_EQ(engine.game_pause_time, 9);
    EXPECT_TRUE(engine.game_actions.empty());
}

TEST_F(match_actions, ActionsAreNumberedAndTheQueueIsEmptiedEveryIteration)
{
    // Ids come from a counter that starts at 1 and is not reset when the queue is drained, so the
    // fourth action created gets 4.
    EXPECT_EQ(queue(GAME_ACTION_TYPE_NONE, {})->id, 1);
    EXPECT_EQ(queue(GAME_ACTION_TYPE_NONE, {})->id, 2);
    EXPECT_EQ(queue(GAME_ACTION_TYPE_NONE, {})->game, &world.instance());
    engine.loop_game_actions();
    EXPECT_TRUE(engine.game_actions.empty());
    engine.loop_game_actions(); // an empty queue is fine
    EXPECT_EQ(queue(GAME_ACTION_TYPE_NONE, {})->id, 4);
}

TEST_F(match_actions, StatisticValuesIgnoreIndicesOutOfRange)
{
    for (const wchar_t* abbreviation : {L"G", L"A", L"S"}) add_statistic(abbreviation);
    client* participant = add_client("p");
    // With three statistics the valid indices are 0 to 2; set_stat ignores 3 and -1, and get_stat
    // returns -1.0 for them.
    participant->set_stat(1, 2.5f);
    participant->set_stat(3, 1.5f);
    participant->set_stat(-1, 1.5f);
    EXPECT_EQ(participant->stats, (std::vector<float>{0, 2.5f, 0}));
    EXPECT_EQ(participant->get_stat(1), 2.5f);
    EXPECT_EQ(participant->get_stat(3), -1.0f);
    EXPECT_EQ(participant->get_stat(-1), -1.0f);
    // clear_stats zeroes the values but keeps one entry per statistic.
    participant->clear_stats();
    EXPECT_EQ(participant->stats, (std::vector<float>{0, 0, 0}));
}

} // namespace

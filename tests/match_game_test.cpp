/*
 * Plays whole matches through the public engine calls, with two teams of one forward each. SetUp
 * creates goal and assist statistics, both teams, a shared position, two clients and a net for
 * each team, then starts a game and only afterwards puts the clients on their teams. Goals go
 * through trigger_goal followed by loop_game_actions, so the score and the statistics both update,
 * while tick drives the clock, the pauses and the round changes. The tests follow the states from
 * warm-up through regulation, overtime and game over to the next game, which starts by itself.
 */
#include <gtest/gtest.h>

#include "common/constants.h"
#include "objects/net.h"
#include "support/match_fixture.h"

namespace {

// Whole games with the default settings: a 20 s warm-up, 15 s intermissions, three
// regulation rounds, overtime on a tie and a new game after the game-over pause.
class match_game : public match_test {
protected:
    team* home = nullptr;
    team* away = nullptr;
    position* forward = nullptr;
    client* alice = nullptr; // home
    client* bruno = nullptr; // away
    // Each net belongs to the team that defends it, so alice scores into away_net.
    net home_net;
    net away_net;

    void SetUp() override
    {
        add_statistic(L"G");
        add_statistic(L"A");
        home = add_team();
        away = add_team();
        forward = engine.create_position();
        alice = add_client("alice");
        bruno = add_client("bruno");
        home_net.team = home;
        away_net.team = away;
        engine.reset_clock();
        engine.start_game();
        // start_game clears every client's team and position, as the last test checks, so the
        // clients join only after it.
        join(alice, home);
        join(bruno, away);
    }

    void join(client* participant, team* side)
    {
        participant->_team = side;
        participant->_position = forward;
    }

    void score(client* scorer, net& into)
    {
        // The only touch on the puck is the scorer's, so no assists are credited.
        active_object puck;
        puck.touch_history = {scorer->id, 0, 0};
        engine.trigger_goal(&puck, &into);
        // Draining the queue applies the team point action, which is where the G statistic is
        // credited.
        engine.loop_game_actions();
    }

    // Plays out the rest of the round on the clock, then the intermission.
    void finish_round_and_intermission()
    {
        // game_clock counts down to 0 one second per tick, so ticking its current value ends the
        // round exactly.
        tick(engine.game_clock);
        ASSERT_EQ(engine.game_state, GAME_STATE_ROUND_OVER);
        tick(engine.intermission_time);
        ASSERT_EQ(engine.game_state, GAME_STATE_NONE);
    }
};

TEST_F(match_game, DefaultsPlayAWarmupThreeRoundsAndTheNextGame)
{
    EXPECT_EQ(engine.game_round, 0);
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);

    // The warm-up: 20 s of play, goals do not count, then 15 s of intermission.
    tick(19);
    EXPECT_EQ(engine.game_clock, 1);
    // The warm-up is round 0, where trigger_goal changes nothing, so the score stays 0:0.
    score(alice, away_net);
    EXPECT_EQ(scores(), (std::vector<int32_t>{0, 0}));
    tick();
    EXPECT_EQ(engine.game_state, GAME_STATE_ROUND_OVER);
    EXPECT_EQ(engine.game_pause_time, 15);
    add_marker_object();
    tick(14);
    EXPECT_EQ(engine.game_round, 0);
    tick();
    // Round 1 starts only on the fifteenth intermission tick, with the clock back at 20.
    EXPECT_EQ(engine.game_round, 1);
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);
    EXPECT_EQ(engine.game_clock, 20);
    EXPECT_TRUE(faceoff_happened());

    // A goal in round 1 stops the clock for the 7 s goal pause, then a faceoff.
    tick(5);
    score(alice, away_net);
    EXPECT_EQ(scores(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(engine.game_state, GAME_STATE_TEAM_POINT);
    EXPECT_EQ(alice->get_stat(0), 1.0f);
    add_marker_object();
    tick(6);
    EXPECT_EQ(engine.game_state, GAME_STATE_TEAM_POINT);
    tick();
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);
    EXPECT_TRUE(faceoff_happened());
    // The clock read 15 when the goal was scored and stayed there through the seven-second goal
    // pause.
    EXPECT_EQ(engine.game_clock, 15);

    finish_round_and_intermission();
    EXPECT_EQ(engine.game_round, 2);
    finish_round_and_intermission();
    EXPECT_EQ(engine.game_round, 3);

    // The last regulation round ends with a leader: game over, no deciding goal.
    tick(20);
    EXPECT_EQ(engine.game_state, GAME_STATE_GAME_OVER);
    // home leads 1:0 from the round-1 goal, so the end of the clock decides for it.
    EXPECT_EQ(engine.winning_team, home);
    EXPECT_EQ(engine.deciding_goal_scorer, nullptr);
    EXPECT_EQ(engine.game_pause_time, 15);

    // The game-over pause ends with a new game by itself.
    tick(14);
    EXPECT_EQ(engine.game_state, GAME_STATE_GAME_OVER);
    tick();
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);
    EXPECT_EQ(engine.game_round, 0);
    EXPECT_EQ(engine.game_clock, 20);
    EXPECT_EQ(engine.game_pause_time, 0);
    EXPECT_EQ(engine.winning_team, nullptr);
    EXPECT_EQ(scores(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(engine.teams.size(), 2u);
    // Teams survive the reset with their scores zeroed, while clients are taken off their team and
    // position and their statistics are zeroed.
    for (client* participant : {alice, bruno}) {
        EXPECT_EQ(participant->_team, nullptr);
        EXPECT_EQ(participant->_position, nullptr);
        EXPECT_EQ(participant->stats, (std::vector<float>{0.0f, 0.0f}));
    }
}

TEST_F(match_game, TieAfterRegulationGoesToOvertimeWhereTheNextGoalWins)
{
    // 20 s of warm-up plus 15 s of intermission bring the game to the start of round 1.
    tick(20 + 15);
    for (int round = 1; round <= 3; ++round) {
        score(alice, away_net);
        // Seven ticks sit out each goal pause without running the clock, so
        // finish_round_and_intermission still has the whole 20 s to play.
        tick(7);
        score(bruno, home_net);
        tick(7);
        finish_round_and_intermission();
    }
    EXPECT_EQ(scores(), (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(engine.game_round, 4);
    EXPECT_EQ(engine.winning_team, nullptr);

    // Three seconds into the first overtime round the clock reads 17, and it stays there once the
    // game is over.
    tick(3);
    active_object puck;
    puck.touch_history = {bruno->id, 0, 0};
    engine.trigger_goal(&puck, &home_net);
    // The overtime goal queues the team point first and game over second, whose values carry the
    // winning team's id and the scorer's client id; state and pause change at once, before the
    // queue is drained.
    ASSERT_EQ(engine.game_actions.size(), 2u);
    EXPECT_EQ(engine.game_actions[0]->type, GAME_ACTION_TYPE_TEAM_POINT);
    EXPECT_EQ(engine.game_actions[1]->type, GAME_ACTION_TYPE_GAME_OVER);
    EXPECT_EQ(engine.game_actions[1]->values[0], away->id);
    EXPECT_EQ(engine.game_actions[1]->values[1], bruno->id);
    EXPECT_EQ(engine.game_state, GAME_STATE_GAME_OVER);
    EXPECT_EQ(engine.game_pause_time, 15);
    engine.loop_game_actions();
    EXPECT_EQ(engine.winning_team, away);
    EXPECT_EQ(engine.deciding_goal_scorer, bruno);
    // bruno's three regulation goals and the overtime goal make 4 in the G statistic.
    EXPECT_EQ(bruno->get_stat(0), 4.0f);
    EXPECT_EQ(engine.game_clock, 17);

    tick(15);
    EXPECT_EQ(engine.game_round, 0);
    EXPECT_EQ(engine.deciding_goal_scorer, nullptr);
    EXPECT_EQ(scores(), (std::vector<int32_t>{0, 0}));
}

TEST_F(match_game, ScorelessOvertimeLeadsIntoAnotherOvertime)
{
    tick(20 + 15);
    // With no goals every round ends level at 0:0, so the end of round 4 leads into round 5
    // instead of deciding the game.
    for (int round = 1; round <= 3; ++round) finish_round_and_intermission();
    EXPECT_EQ(engine.game_round, 4);
    finish_round_and_intermission();
    EXPECT_EQ(engine.game_round, 5);
    EXPECT_EQ(engine.winning_team, nullptr);
}

TEST_F(match_game, AGoalInTheLastRegulationRoundNeverEndsTheGameByItself)
{
    tick(20 + 15);
    finish_round_and_intermission();
    finish_round_and_intermission();
    EXPECT_EQ(engine.game_round, 3);
    score(alice, away_net);
    EXPECT_EQ(engine.game_state, GAME_STATE_TEAM_POINT);
    // A goal in round 3 only adds a point; the game waits for the clock to run out before it is
    // decided.
    EXPECT_EQ(engine.winning_team, nullptr);
}

TEST_F(match_game, StartingAGameReadmitsEliminatedClientsAndClearsTheLastGame)
{
    alice->eliminated = true;
    engine.winning_team = home;
    engine.deciding_goal_scorer = alice;
    engine.game_pause_time = 9;
    engine.game_round = 3;
    engine.game_state = GAME_STATE_GAME_OVER;
    home->score = 4;
    // Index 1 is the A statistic in this fixture.
    alice->set_stat(1, 2.0f);

    engine.start_game();
    EXPECT_FALSE(alice->eliminated);
    EXPECT_EQ(engine.winning_team, nullptr);
    EXPECT_EQ(engine.deciding_goal_scorer, nullptr);
    EXPECT_EQ(engine.game_pause_time, 0);
    EXPECT_EQ(engine.game_round, 0);
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);
    EXPECT_EQ(home->score, 0);
    EXPECT_EQ(alice->get_stat(1), 0.0f);
    EXPECT_EQ(alice->_team, nullptr);
}

// Resuming play during the game-over pause lets the clock decide again, which reads the
// deciding goal's scorer: a scorer who has left by then must not be reached.
TEST_F(match_game, DecidingScorerWhoLeavesIsForgotten)
{
    // Round 4 is overtime, so alice's goal ends the game at once with her as the deciding scorer.
    engine.game_round = 4;
    engine.game_clock = 2;
    score(alice, away_net);
    ASSERT_EQ(engine.deciding_goal_scorer, alice);
    // Unloading the client clears the engine's reference to it, which the next check confirms.
    alice->unload();
    alice = nullptr;
    EXPECT_EQ(engine.deciding_goal_scorer, nullptr);

    // Forcing play again lets the remaining two seconds run out; the clock then decides for home
    // on its 1:0 lead without reaching the departed scorer.
    engine.game_state = GAME_STATE_NONE;
    tick(2);
    EXPECT_EQ(engine.game_state, GAME_STATE_GAME_OVER);
    EXPECT_EQ(engine.winning_team, home);
}

} // namespace

/*
 * Checks how trigger_goal credits goals, with three teams, one net and clients with fixed ids.
 * Each case gives a puck a touch history and scores into the second team's net. The test then
 * reads the team scores, the single team-point action the goal queues with scorer and assists, the
 * rewritten touch history, and the 7 s goal pause. Further tests cover the console report, the
 * states and rounds in which goals are ignored, a net with no team, and when an overtime goal also
 * queues game over.
 */
#include <gtest/gtest.h>

#include <array>

#include "common/console.h"
#include "common/constants.h"
#include "objects/net.h"
#include "support/match_fixture.h"

namespace {

// Three teams; the net in every case belongs to the second one, so the first team attacks
// and the third is a bystander that only an own goal or an unknown scorer lets score.
// Clients in creation order, so their ids are fixed:
constexpr int32_t A = 1, B = 2, C = 3, D = 4; // attackers
constexpr int32_t E = 5, F = 6;               // defenders of the net
constexpr int32_t S = 7;                      // spectator, on no team
// No client is created with id 99, so lookups of it find nobody.
constexpr int32_t GONE = 99;                  // a skater who has left

class match_goals : public match_test {
protected:
    team* attackers = nullptr;
    team* defenders = nullptr;
    team* bystanders = nullptr;
    net defended_net;

    void SetUp() override
    {
        attackers = add_team();
        defenders = add_team();
        bystanders = add_team();
        for (const char* name : {"A", "B", "C", "D"}) add_client(name, attackers);
        for (const char* name : {"E", "F"}) add_client(name, defenders);
        add_client("S");
        defended_net.team = defenders;
        // Round 1 in state NONE is regular play, the only setting in which these tests expect
        // goals to count.
        engine.game_round = 1;
        engine.game_state = GAME_STATE_NONE;
    }

    const game_action* only_action() const
    {
        // Returns nullptr unless exactly one action was queued, so a test fails if a goal queues
        // none or more than one.
        return engine.game_actions.size() == 1 ? engine.game_actions[0] : nullptr;
    }
};

TEST_F(match_goals, CreditTable)
{
    // For an attacker's goal the scorer is the first entry. The assists are the later entries on
    // the scorer's team, up to the first entry that is not; repeats of the scorer or of a passer
    // are skipped. A departed passer stops the chain like an opponent.
    struct {
        const char* situation;
        // history is the puck's touch_history, most recent toucher first, with 0 marking an empty
        // slot, as the console test's scorer B from {B, A, C} shows.
        std::array<int32_t, 3> history;
        // The attacking team scores every time; when the last toucher is not a known attacker the
        // bystanders score as well, and the net's own team never does.
        std::vector<int32_t> scores;   // attackers, defenders, bystanders
        // Every own goal is credited to D with no assists, even when D never touched the puck as
        // in {E, F, 0}, so that credit is not taken from the history alone.
        std::array<int32_t, 3> credit; // scorer, first assist, second assist
        // An own goal cuts the history down to the net team's toucher alone, {E, 0, 0}; every
        // other goal leaves it unchanged.
        std::array<int32_t, 3> history_after;
    } cases[] = {
        {"shot without a pass", {B, 0, 0}, {1, 0, 0}, {B, 0, 0}, {B, 0, 0}},
        {"pass and score", {B, A, 0}, {1, 0, 0}, {B, A, 0}, {B, A, 0}},
        {"two passes and score", {B, A, C}, {1, 0, 0}, {B, A, C}, {B, A, C}},
        {"scorer touched it earlier too", {B, A, B}, {1, 0, 0}, {B, A, 0}, {B, A, B}},
        {"opponent in between stops the assists", {B, E, A}, {1, 0, 0}, {B, 0, 0}, {B, E, A}},
        {"opponent as the third toucher gets nothing", {B, A, E}, {1, 0, 0}, {B, A, 0}, {B, A, E}},
        {"passer who has left", {B, GONE, A}, {1, 0, 0}, {B, 0, 0}, {B, GONE, A}},
        {"spectator is never an assist", {B, S, 0}, {1, 0, 0}, {B, 0, 0}, {B, S, 0}},
        {"same passer twice counts once", {B, A, A}, {1, 0, 0}, {B, A, 0}, {B, A, A}},
        {"own goal off a shot", {E, D, 0}, {1, 0, 1}, {D, 0, 0}, {E, 0, 0}},
        {"own goal, teammate then shooter", {E, F, D}, {1, 0, 1}, {D, 0, 0}, {E, 0, 0}},
        {"own goal, last opponent in the list", {E, F, 0}, {1, 0, 1}, {D, 0, 0}, {E, 0, 0}},
        {"own goal, spectators are skipped", {E, S, S}, {1, 0, 1}, {D, 0, 0}, {E, 0, 0}},
        {"untouched puck", {0, 0, 0}, {1, 0, 1}, {0, 0, 0}, {0, 0, 0}},
        {"scorer has left", {GONE, A, B}, {1, 0, 1}, {GONE, 0, 0}, {GONE, A, B}},
        // Someone who left his team while the puck was moving is on no side, so the goal
        // counts as one without a known scorer and the spectator gets no goal.
        {"last toucher now a spectator", {S, A, B}, {1, 0, 1}, {0, 0, 0}, {S, A, B}},
    };
    for (const auto& c : cases) {
        // Scores and state are reset for each case, and loop_game_actions at the end drains the
        // queued action so only_action sees only this case's.
        for (team* side : engine.teams) side->score = 0;
        engine.game_state = GAME_STATE_NONE;
        active_object puck;
        puck.touch_history = c.history;

        engine.trigger_goal(&puck, &defended_net);

        EXPECT_EQ(scores(), c.scores) << c.situation;
        const game_action* point = only_action();
        ASSERT_NE(point, nullptr) << c.situation;
        EXPECT_EQ(point->type, GAME_ACTION_TYPE_TEAM_POINT) << c.situation;
        EXPECT_EQ((std::array<int32_t, 3>{point->values[0], point->values[1], point->values[2]}), c.credit)
            << c.situation;
        EXPECT_EQ(puck.touch_history, c.history_after) << c.situation;
        EXPECT_EQ(engine.game_state, GAME_STATE_TEAM_POINT) << c.situation;
        // Every counted goal starts a 7 s goal pause.
        EXPECT_EQ(engine.game_pause_time, 7) << c.situation;
        engine.loop_game_actions();
    }
}

TEST_F(match_goals, OwnGoalWithNoOpponentAnywhereCreditsNobody)
{
    // With A to D off their team no client opposes the net's team, so the own goal is credited to
    // nobody and all eight values stay 0; both non-defending teams still score.
    for (int32_t id : {A, B, C, D}) engine.get_client_by_id(id)->_team = nullptr;
    active_object puck;
    puck.touch_history = {E, F, A};

    captured_console out;
    engine.trigger_goal(&puck, &defended_net);
    std::string output = out.take();

    EXPECT_EQ(scores(), (std::vector<int32_t>{1, 0, 1}));
    ASSERT_NE(only_action(), nullptr);
    EXPECT_EQ(only_action()->values, (std::array<int32_t, 8>{}));
    // The console still names E, the last toucher, as the scorer.
    EXPECT_NE(output.find("Goal scored by E\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("Assisted by"), std::string::npos) << output;
}

TEST_F(match_goals, ConsoleNamesTheHistoryTeamsScorerAndAssists)
{
    active_object puck;
    puck.touch_history = {B, A, C};
    captured_console out;
    engine.trigger_goal(&puck, &defended_net);
    std::string output = out.take();
    // The report lists the touch history as ids, then the scoring team's id and the net's team id,
    // and names the scorer and each assist.
    EXPECT_EQ(output, "2,1,3\n"
                      "Team ID: 1\n"
                      "Net Team ID: 2\n"
                      "Goal scored by B\n"
                      "Assisted by A\n"
                      "And C\n");
}

TEST_F(match_goals, GoalsOutsidePlayChangeNothing)
{
    struct {
        const char* situation;
        int32_t state;
        int32_t round;
    } cases[] = {
        {"warm-up round", GAME_STATE_NONE, 0},        {"timed pause", GAME_STATE_PAUSE, 1},
        {"intermission", GAME_STATE_ROUND_OVER, 1},   {"goal pause", GAME_STATE_TEAM_POINT, 2},
        {"game over", GAME_STATE_GAME_OVER, 3},       {"complete pause", GAME_STATE_COMPLETE_PAUSE, 1},
        {"faceoff countdown", GAME_STATE_FACEOFF, 1},
    };
    for (const auto& c : cases) {
        engine.game_state = c.state;
        engine.game_round = c.round;
        engine.game_pause_time = 3;
        active_object puck;
        puck.touch_history = {E, D, 0};
        // Goals count only in state NONE from round 1 on; in warm-up round 0 or any other state
        // the call changes neither scores, queue, state, pause time nor the puck's history.
        engine.trigger_goal(&puck, &defended_net);
        EXPECT_EQ(scores(), (std::vector<int32_t>{0, 0, 0})) << c.situation;
        EXPECT_TRUE(engine.game_actions.empty()) << c.situation;
        EXPECT_EQ(engine.game_state, c.state) << c.situation;
        EXPECT_EQ(engine.game_pause_time, 3) << c.situation;
        EXPECT_EQ(puck.touch_history, (std::array<int32_t, 3>{E, D, 0})) << c.situation;
    }
}

TEST_F(match_goals, NetWithoutATeamCannotBeScoredOn)
{
    net orphan;
    active_object puck;
    puck.touch_history = {B, A, 0};
    // orphan has no team assigned, and a goal into it leaves scores, queue and state as they were.
    engine.trigger_goal(&puck, &orphan);
    EXPECT_EQ(scores(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_TRUE(engine.game_actions.empty());
    EXPECT_EQ(engine.game_state, GAME_STATE_NONE);
}

TEST_F(match_goals, OvertimeGoalEndsTheGameOnlyWithAUniqueLeader)
{
    struct {
        const char* situation;
        int32_t round;
        std::vector<int32_t> scores_before;
        std::array<int32_t, 3> history;
        bool game_over;
    } cases[] = {
        {"2:2 in overtime", 4, {2, 2, 0}, {B, A, 0}, true},
        {"second overtime", 5, {0, 0, 0}, {B, 0, 0}, true},
        {"own goal in overtime", 4, {1, 1, 0}, {E, D, 0}, true},
        {"goal that leaves a tie", 4, {1, 2, 2}, {B, 0, 0}, false},
        {"own goal that lifts two teams level", 4, {0, 0, 0}, {E, 0, 0}, false},
        {"last regulation round", 3, {2, 2, 0}, {B, 0, 0}, false},
    };
    for (const auto& c : cases) {
        // scores_before holds one score per team in creation order: attackers, defenders,
        // bystanders.
        for (size_t i = 0; i < engine.teams.size(); ++i) engine.teams[i]->score = c.scores_before[i];
        engine.game_round = c.round;
        engine.game_state = GAME_STATE_NONE;
        engine.winning_team = nullptr;
        active_object puck;
        puck.touch_history = c.history;

        // From round 4 on, a goal that leaves one team strictly ahead also queues game over: 2:2:0
        // becomes 3:2:0 and ends the game, while 1:2:2 becoming 2:2:2, or 0:0:0 becoming 1:0:1
        // after an own goal, does not.
        engine.trigger_goal(&puck, &defended_net);

        if (c.game_over) {
            EXPECT_EQ(engine.game_state, GAME_STATE_GAME_OVER) << c.situation;
            // The game-over pause is 15 s and replaces the 7 s goal pause.
            EXPECT_EQ(engine.game_pause_time, 15) << c.situation;
            EXPECT_EQ(engine.winning_team, attackers) << c.situation;
            ASSERT_EQ(engine.game_actions.size(), 2u) << c.situation;
            EXPECT_EQ(engine.game_actions[1]->type, GAME_ACTION_TYPE_GAME_OVER);
            EXPECT_EQ(engine.game_actions[1]->values[0], attackers->id) << c.situation;
            // The deciding scorer in the game-over action is the same client the team point
            // credited, D in the own-goal row.
            EXPECT_EQ(engine.game_actions[1]->values[1], engine.game_actions[0]->values[0]) << c.situation;
        } else {
            // Without a unique leader, or in regulation, the goal stays an ordinary team point
            // with its 7 s pause.
            EXPECT_EQ(engine.game_state, GAME_STATE_TEAM_POINT) << c.situation;
            EXPECT_EQ(engine.winning_team, nullptr) << c.situation;
            EXPECT_EQ(engine.game_actions.size(), 1u) << c.situation;
        }
        engine.loop_game_actions();
    }
}

} // namespace

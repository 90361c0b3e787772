#include <array>
#include <string>

#include "app/game_instance.h"
#include "common/console.h"
#include "common/constants.h"
#include "common/text.h"
#include "engine/engine_instance.h"
#include "engine/game_action.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/net.h"

namespace {

// Client ids credited for a goal; 0 is nobody.
struct goal_credit {
    int32_t scorer = 0;
    int32_t assist_1 = 0;
    int32_t assist_2 = 0;
};

bool plays_for(const client* participant, int32_t team_id)
{
    return participant && participant->_team && participant->_team->id == team_id;
}

// Clients without a team are on no side and never oppose anybody.
bool plays_against(const client* participant, int32_t team_id)
{
    return participant && participant->_team && participant->_team->id != team_id;
}

void score_every_team_except(engine_instance& engine, int32_t team_id)
{
    for (size_t i = 0; i < engine.teams.size(); ++i) {
        team* side = engine.teams[i];
        if (side->id != team_id) side->set_score(side->score + 1);
    }
}

// An own goal goes to an opponent of the net: the second toucher, else the third, else
// the last opponent in the client list; null when nobody opposes the net.
client* find_own_goal_credit(engine_instance& engine, const std::array<int32_t, 3>& history, int32_t net_team_id)
{
    client* second = engine.get_client_by_id(history[1]);
    if (plays_against(second, net_team_id)) return second;
    client* third = engine.get_client_by_id(history[2]);
    if (plays_against(third, net_team_id)) return third;
    client* last_opponent = nullptr;
    for (size_t i = 0; i < engine.clients.size(); ++i)
        if (plays_against(engine.clients[i], net_team_id)) last_opponent = engine.clients[i];
    return last_opponent;
}

// Assists go to earlier touchers on the scorer's team, each at most once, never the scorer.
void credit_assists(engine_instance& engine, const std::array<int32_t, 3>& history, const client& scorer,
                    goal_credit& credit)
{
    int32_t scoring_team_id = scorer._team->id;
    if (history[1] <= 0) return;
    client* first = engine.get_client_by_id(history[1]);
    if (!first || first->id == scorer.id || !plays_for(first, scoring_team_id)) return;
    console_line("Assisted by " + console_escaped(first->name));
    credit.assist_1 = history[1];

    if (history[2] <= 0) return;
    client* second = engine.get_client_by_id(history[2]);
    if (!second || second->id == scorer.id || second->id == first->id || !plays_for(second, scoring_team_id)) return;
    console_line("And " + console_escaped(second->name));
    credit.assist_2 = history[2];
}

// The last toucher is a client on a team: a goal for his team, or an own goal.
goal_credit credit_known_scorer(engine_instance& engine, active_object& object, client* scorer, int32_t net_team_id)
{
    std::array<int32_t, 3>& history = object.touch_history;
    goal_credit credit{history[0], 0, 0};
    console_line("Team ID: " + std::to_string(scorer->_team->id));
    console_line("Net Team ID: " + std::to_string(net_team_id));

    if (scorer->_team->id != net_team_id) {
        scorer->_team->set_score(scorer->_team->score + 1);
    } else {
        score_every_team_except(engine, scorer->_team->id);
        client* credited = find_own_goal_credit(engine, history, net_team_id);
        if (credited) {
            scorer = credited;
            credit.scorer = credited->id;
            history[1] = 0;
            history[2] = 0;
        } else {
            credit.scorer = 0; // the console still names who put it in
        }
    }
    console_line("Goal scored by " + console_escaped(scorer->name));

    if (scorer->_team->id != net_team_id) credit_assists(engine, history, *scorer, credit);
    return credit;
}

} // namespace

void engine_instance::trigger_goal(active_object* object, net* goal_net)
{
    if (game_state != GAME_STATE_NONE || game_round == 0) return;
    // Pucks only report nets that a team defends; without one nobody can be credited.
    if (!object || !goal_net || !goal_net->team) return;

    const std::array<int32_t, 3>& history = object->touch_history;
    console_line(std::to_string(history[0]) + "," + std::to_string(history[1]) + "," + std::to_string(history[2]));

    int32_t net_team_id = goal_net->team->id;
    goal_credit credit{history[0], 0, 0};
    client* scorer = get_client_by_id(history[0]);
    if (scorer && scorer->_team) {
        credit = credit_known_scorer(*this, *object, scorer, net_team_id);
    } else {
        // Nobody known put it in: the skater has left, nobody touched the puck, or the last
        // toucher has left his team since. With no side to judge by, every team but the
        // defender scores; a spectator is never credited with the goal.
        score_every_team_except(*this, net_team_id);
        if (scorer) credit.scorer = 0;
    }

    game_action* point = create_game_action();
    point->type = GAME_ACTION_TYPE_TEAM_POINT;
    point->values[0] = credit.scorer;
    point->values[1] = credit.assist_1;
    point->values[2] = credit.assist_2;
    game_actions.push_back(point);

    game_state = GAME_STATE_TEAM_POINT;
    game_pause_time = goal_pause_time;

    // Overtime is sudden death: the goal that leaves a unique leader ends the game.
    if (game_round < game_rounds) return;
    team* winner = get_winning_team();
    if (!winner) return;
    winning_team = winner;
    game_state = GAME_STATE_GAME_OVER;
    game_pause_time = intermission_time;
    queue_game_over(winner->id, credit.scorer);
}

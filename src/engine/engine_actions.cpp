#include <string>

#include "app/game_instance.h"
#include "common/console.h"
#include "common/constants.h"
#include "common/id_counter.h"
#include "engine/engine_instance.h"
#include "engine/game_action.h"
#include "engine/statistic.h"
#include "net/client.h"
#include "net/listing_records.h"
#include "net/message_send.h"
#include "scripting/scripting_instance.h"

namespace {

// Adds 1 to one statistic of a credited client; nobody or no such statistic records nothing.
void count_statistic(client* credited, int32_t index)
{
    if (credited && index != -1) credited->set_stat(index, credited->get_stat(index) + 1.0f);
}

void apply_team_point(engine_instance& engine, const game_action& action)
{
    console_line("TEAM POINT GAME ACTION " + std::to_string(action.values[0]) + " " + std::to_string(action.values[1]) +
                 " " + std::to_string(action.values[2]));

    // When a mod defines an abbreviation twice, the later statistic is the one that counts.
    int32_t goal_index = -1;
    int32_t assist_index = -1;
    for (size_t i = 0; i < engine.statistics.size(); ++i) {
        if (engine.statistics[i]->abbreviation == L"G") goal_index = static_cast<int32_t>(i);
        if (engine.statistics[i]->abbreviation == L"A") assist_index = static_cast<int32_t>(i);
    }

    engine.last_goal_scorer = engine.get_client_by_id(action.values[0]);
    engine.last_goal_assist_1 = engine.get_client_by_id(action.values[1]);
    engine.last_goal_assist_2 = engine.get_client_by_id(action.values[2]);

    int32_t mode = engine.game->network_type;
    if (mode == 0 || mode == -1) {
        count_statistic(engine.last_goal_scorer, goal_index);
        count_statistic(engine.last_goal_assist_1, assist_index);
        count_statistic(engine.last_goal_assist_2, assist_index);
    }
    if (mode != 1) engine.game->scripting->run_hook(mod_hook::team_point);
}

void apply_game_action(engine_instance& engine, const game_action& action)
{
    switch (action.type) {
    case GAME_ACTION_TYPE_STATE_CHANGE:
        engine.game_state = action.sub_type;
        engine.game_pause_time = action.values[0];
        break;
    case GAME_ACTION_TYPE_TEAM_POINT:
        apply_team_point(engine, action);
        break;
    case GAME_ACTION_TYPE_GAME_OVER:
        engine.winning_team = engine.get_team_by_id(action.values[0]);
        engine.deciding_goal_scorer = engine.get_client_by_id(action.values[1]);
        break;
    case GAME_ACTION_TYPE_3D_SOUND: // played only where audio runs; the server has nothing to do
    default:
        break;
    }
}

} // namespace

game_action* engine_instance::create_game_action()
{
    game_action* action = new game_action();
    if (game->network_type != 1) action->id = next_id(last_game_action_id, game_actions);
    action->game = game;
    return action;
}

void engine_instance::queue_game_over(int32_t winning_team_id, int32_t deciding_scorer_id)
{
    game_action* action = create_game_action();
    action->type = GAME_ACTION_TYPE_GAME_OVER;
    action->values[0] = winning_team_id;
    action->values[1] = deciding_scorer_id;
    game_actions.push_back(action);
}

void engine_instance::loop_game_actions()
{
    // By index: the mod's goal hook runs in the middle of the walk and may queue more.
    for (size_t i = 0; i < game_actions.size(); ++i) {
        apply_game_action(*this, *game_actions[i]);
        if (game->network_type == 0) broadcast_message(*this, make_game_action_message(*game_actions[i]));
    }
    // The queue never outlives an iteration.
    for (game_action* action : game_actions) delete action;
    game_actions.clear();
}

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/game_action.h"

game_action* engine_instance::create_game_action()
{
    game_action* action = new game_action();
    if (game->network_type != 1) action->id = ++last_game_action_id;
    action->game = game;
    return action;
}

void engine_instance::loop_game_actions()
{
    // Applying each action arrives with the match rules; the queue never outlives an iteration.
    for (game_action* action : game_actions) delete action;
    game_actions.clear();
}

/*
 * Removes the action from the engine's list when present, then frees it.
 */
#include "engine/game_action.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void game_action::unload()
{
    if (game && game->engine) erase_by_id(game->engine->game_actions, id);
    delete this;
}

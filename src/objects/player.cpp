#include "objects/player.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void player::unload()
{
    if (game && game->engine) erase_by_id(game->engine->players, id);
    delete this;
}

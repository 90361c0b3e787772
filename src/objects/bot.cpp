#include "objects/bot.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void bot::unload()
{
    if (game && game->engine) erase_by_id(game->engine->bots, id);
    delete this;
}

void engine_instance::remove_all_bots()
{
    // Bots arrive with the server work.
}

#include "objects/net.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void net::unload()
{
    if (game && game->engine) erase_by_id(game->engine->nets, id);
    delete this;
}

#include "objects/game_object.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void game_object::unload()
{
    if (game && game->engine) erase_by_id(game->engine->game_objects, id);
    delete this;
}

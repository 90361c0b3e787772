#include "objects/active_object.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void active_object::unload()
{
    if (game && game->engine) erase_by_id(game->engine->active_objects, id);
    delete this;
}

void engine_instance::clear_active_objects()
{
    unload_all(active_objects);
}

#include "objects/environment_object.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void environment_object::unload()
{
    if (game && game->engine) erase_by_id(game->engine->environment_objects, id);
    delete this;
}

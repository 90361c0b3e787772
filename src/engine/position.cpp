#include "engine/position.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void position::unload()
{
    if (game && game->engine) erase_by_id(game->engine->positions, id);
    delete this;
}

position* engine_instance::create_position()
{
    return create_registered(game, positions, last_position_id);
}

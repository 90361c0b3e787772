#include "engine/statistic.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void statistic::unload()
{
    if (game && game->engine) erase_by_id(game->engine->statistics, id);
    delete this;
}

statistic* engine_instance::create_statistic()
{
    return create_registered(game, statistics, last_statistic_id);
}

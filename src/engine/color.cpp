#include "engine/color.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void color::unload()
{
    if (game && game->engine) erase_by_id(game->engine->colors, id);
    delete this;
}

color* engine_instance::create_color(int r, int g, int b, int a)
{
    return create_registered(game, colors, last_color_id);
}

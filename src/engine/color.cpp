/*
 * Creates colour records in the engine's registry and takes them out again when they unload.
 */
#include "engine/color.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void color::unload()
{
    if (game && game->engine) erase_by_id(game->engine->colors, id);
    // After this the caller's pointer dangles, so unload must be the last use of the record.
    delete this;
}

color* engine_instance::create_color(int r, int g, int b, int a)
{
    color* record = create_registered(game, colors, last_color_id);
    // Channels are 8 bits: larger values keep their low byte (300 becomes 44).
    record->r = static_cast<uint8_t>(r);
    record->g = static_cast<uint8_t>(g);
    record->b = static_cast<uint8_t>(b);
    record->a = static_cast<uint8_t>(a);
    return record;
}

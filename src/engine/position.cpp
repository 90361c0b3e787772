/*
 * Setters for a playing position's names and spawn offset, its unload, and the engine's factory
 * that lists a new position under the next id.
 */
#include "engine/position.h"

#include "app/game_instance.h"
#include "common/text.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

void position::set_name(const std::string& input_name)
{
    name = wide_std_string(input_name);
}

void position::set_abbreviation(const std::string& input_abbreviation)
{
    abbreviation = wide_std_string(input_abbreviation);
}

void position::set_spawn(float _spawn_distance, float _spawn_angle)
{
    spawn_distance = _spawn_distance;
    spawn_angle = _spawn_angle;
}

void position::unload()
{
    // Without an engine the record is still freed, only not delisted.
    if (game && game->engine) erase_by_id(game->engine->positions, id);
    delete this;
}

position* engine_instance::create_position()
{
    return create_registered(game, positions, last_position_id);
}

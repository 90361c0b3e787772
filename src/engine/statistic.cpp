#include "engine/statistic.h"

#include "app/game_instance.h"
#include "common/text.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"
#include "net/client.h"

void statistic::set_name(const std::string& input_name)
{
    name = wide_std_string(input_name);
}

void statistic::set_abbreviation(const std::string& input_abbreviation)
{
    abbreviation = wide_std_string(input_abbreviation);
}

// The clients' value arrays keep their length: values of later statistics then belong
// to the place they move up to.
void statistic::unload()
{
    if (game && game->engine) erase_by_id(game->engine->statistics, id);
    delete this;
}

statistic* engine_instance::create_statistic()
{
    // Every client gets a zero value for the new statistic before it exists, so a client
    // that joined earlier has as many values as there are statistics.
    for (client* participant : clients)
        if (participant->stats.size() < statistics.size() + 1) participant->stats.resize(statistics.size() + 1, 0.0f);
    return create_registered(game, statistics, last_statistic_id);
}

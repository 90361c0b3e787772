#include "net/client.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

client* engine_instance::create_client()
{
    client* record = new client();
    record->game = game;
    if (game->network_type != 1) record->id = ++last_client_id;
    record->stats.assign(statistics.size(), 0.0f);
    clients.push_back(record);
    return record;
}

void client::unload()
{
    if (game && game->engine) {
        engine_instance* engine = game->engine;
        if (engine->last_goal_scorer && engine->last_goal_scorer->id == id) engine->last_goal_scorer = nullptr;
        if (engine->last_goal_assist_1 && engine->last_goal_assist_1->id == id) engine->last_goal_assist_1 = nullptr;
        if (engine->last_goal_assist_2 && engine->last_goal_assist_2->id == id) engine->last_goal_assist_2 = nullptr;
        erase_by_id(engine->network_clients, id);
        erase_by_id(engine->clients, id);
    }
    delete this;
}

void engine_instance::process_client_after_pass(client* participant)
{
    // Leaving gameplay when eliminated and the bot's turn arrive with their own work.
}

void client::leave_gameplay()
{
    // Removing the skater arrives with the skater and gameplay work.
}

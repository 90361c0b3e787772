#include "net/client.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"
#include "net/message_send.h"

client* engine_instance::create_client()
{
    client* record = new client();
    record->game = game;
    if (game->network_type != 1) record->id = next_id(last_client_id, clients);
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
        // The scorer of the deciding goal is read again if play resumes after the game is
        // decided; a departed client must not leave a dangling reference behind.
        if (engine->deciding_goal_scorer && engine->deciding_goal_scorer->id == id)
            engine->deciding_goal_scorer = nullptr;
        erase_by_id(engine->network_clients, id);
        if (_player && find_by_id(engine->clients, id)) leave_gameplay();
        erase_by_id(engine->clients, id);
    }
    delete this;
}

void client::clear_stats()
{
    // One set_stat per value, so connected clients hear about each of them.
    for (size_t i = 0; i < stats.size(); ++i) set_stat(static_cast<int32_t>(i), 0.0f);
}

void client::set_stat(int32_t index, float value)
{
    if (index < 0 || static_cast<size_t>(index) >= stats.size()) return;
    stats[static_cast<size_t>(index)] = value;
    if (game && game->network_type == 0 && game->engine && !game->engine->network_clients.empty())
        broadcast_message(*game->engine, build_statistic_packet(), NETWORK_CHANNEL_EVENTS, true);
}

float client::get_stat(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= stats.size()) return -1.0f;
    return stats[static_cast<size_t>(index)];
}

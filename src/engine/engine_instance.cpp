/*
 * Looks records up by id in the engine's registries, sets the map size, keeps the chat history and
 * frees every record at once. Each lookup is find_by_id over one registry vector. release_records
 * empties the registries one after another and then deletes the queued game actions.
 */
#include "engine/engine_instance.h"

#include "common/clock.h"

#include "engine/color.h"
#include "engine/game_action.h"
#include "engine/position.h"
#include "engine/registry.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/bot.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "objects/player.h"

statistic* engine_instance::get_statistic_by_id(int32_t id) const
{
    return find_by_id(statistics, id);
}
client* engine_instance::get_client_by_id(int32_t id) const
{
    return find_by_id(clients, id);
}
player* engine_instance::get_player_by_id(int32_t id) const
{
    return find_by_id(players, id);
}
active_object* engine_instance::get_active_object_by_id(int32_t id) const
{
    return find_by_id(active_objects, id);
}
net* engine_instance::get_net_by_id(int32_t id) const
{
    return find_by_id(nets, id);
}
environment_object* engine_instance::get_environment_object_by_id(int32_t id) const
{
    return find_by_id(environment_objects, id);
}
team* engine_instance::get_team_by_id(int32_t id) const
{
    return find_by_id(teams, id);
}
position* engine_instance::get_position_by_id(int32_t id) const
{
    return find_by_id(positions, id);
}
game_action* engine_instance::get_game_action_by_id(int32_t id) const
{
    return find_by_id(game_actions, id);
}
game_object* engine_instance::get_game_object_by_id(int32_t id) const
{
    return find_by_id(game_objects, id);
}

// Only the stored sizes change; nothing already placed on the map is moved or checked against
// them.
void engine_instance::set_map_size(float size_x, float size_y)
{
    map_width = size_x;
    map_height = size_y;
}

void engine_instance::add_chat_line(const std::wstring& line)
{
    // Newest first: every line moves down one place and the oldest falls off.
    for (int32_t i = chat_stack_length - 1; i > 0; --i) {
        chat_stack[i] = chat_stack[i - 1];
        chat_stack_times[i] = chat_stack_times[i - 1];
    }
    chat_stack[0] = line;
    // The time goes into the same slot as its line, so the two arrays stay in step position by
    // position.
    chat_stack_times[0] = process_clock::now();
}

void engine_instance::release_records()
{
    // As the mod's unloading does: skaters go first, so no client may still point at one.
    for (client* participant : clients) participant->_player = nullptr;
    unload_all(bots);
    unload_all(players);
    unload_all(active_objects);
    unload_all(nets);
    unload_all(environment_objects);
    unload_all(teams);
    unload_all(colors);
    unload_all(positions);
    unload_all(statistics);
    unload_all(game_objects);
    unload_all(clients);
    // Each game action is deleted directly and the vector cleared, so no freed action stays
    // queued.
    for (game_action* action : game_actions) delete action;
    game_actions.clear();
}

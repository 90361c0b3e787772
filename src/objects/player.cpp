#include "objects/player.h"

#include <algorithm>
#include <iterator>

#include "app/game_instance.h"
#include "common/id_counter.h"
#include "engine/engine_instance.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/player_parts.h"
#include "physics/physics_instance.h"

player* engine_instance::create_player()
{
    player* record = new player();
    record->game = game;
    record->id = next_id(last_player_id, players);
    players.push_back(record);
    return record;
}

template <class T>
static void unload_part(T*& part)
{
    if (part) part->unload();
    part = nullptr;
}

void player::unload()
{
    // By record, not by id: a client may have asked for an id another skater already has,
    // and removing that other skater's entry would leave a freed record listed.
    if (_client && _client->_team) std::erase(_client->_team->players, this);
    engine_instance& engine = *game->engine;
    auto listed = std::find(engine.players.begin(), engine.players.end(), this);
    if (listed == engine.players.end()) return;

    // Presentation handles are never created on the server.
    stick_visual = shaft_visual = upper_body_mesh = legs_mesh = mesh_animator = nullptr;
    for (const skater_material& row : SKATER_MATERIALS) unload_part(this->*row.material);
    // Backwards through the parts, the mirror of building: riders before their carriers.
    for (auto row = std::rbegin(SKATER_PARTS); row != std::rend(SKATER_PARTS); ++row) unload_part(this->*row->part);
    for (const skater_joint& row : SKATER_JOINTS) {
        unload_part(this->*row.ball);
        unload_part(this->*row.motor);
    }

    if (engine.local_player == this) {
        engine.local_player = nullptr;
        if (engine.local_client) engine.local_client->_player = nullptr;
    }
    engine.players.erase(listed);
    delete this;
}

void player::eliminate()
{
    if (_client) _client->eliminate();
}

void player::uneliminate()
{
    if (_client) _client->uneliminate();
}

void player::super_jump()
{
    if (!initialized) return;
    dBodyAddForce(lower_body->body, 0, 15 * STEP_MULTIPLIER * jump_force, 0);
    dBodyAddForce(upper_body->body, 0, 0.001f * 15 * STEP_MULTIPLIER * jump_force, 0);
}

void player::perform()
{
    if (!initialized) return;
    if (!perform_collisions()) return;
    perform_limits();
    perform_upper_body();
    perform_stick();
    perform_stand_upright();
    if (_client && _client->is_bot) perform_bot();
    perform_movement();
}

#include "objects/player.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"

player* engine_instance::create_player()
{
    player* record = new player();
    record->game = game;
    record->id = ++last_player_id;
    players.push_back(record);
    return record;
}

int player::initialize(float x, float y, float z, float yaw)
{
    return 1;
}

void player::unload()
{
    if (game && game->engine) erase_by_id(game->engine->players, id);
    delete this;
}

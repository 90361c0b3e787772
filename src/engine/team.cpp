#include "engine/team.h"

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"
#include "net/message_send.h"
#include "net/messages.h"

void team::unload()
{
    if (game && game->engine) erase_by_id(game->engine->teams, id);
    delete this;
}

team* engine_instance::create_team()
{
    return create_registered(game, teams, last_team_id);
}

void team::set_score(int32_t new_score)
{
    score = new_score;
    if (game && game->network_type == 0 && game->engine) broadcast_message(*game->engine, score_update_message{id, score});
}

#include "engine/team.h"

#include <algorithm>
#include <array>

#include "app/game_instance.h"
#include "common/text.h"
#include "engine/color.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"
#include "net/message_send.h"
#include "net/messages.h"

void team::set_name(const std::string& input_name)
{
    name = wide_std_string(input_name);
}

void team::set_abbreviation(const std::string& input_abbreviation)
{
    abbreviation = wide_std_string(input_abbreviation);
}

void team::set_spawn(float _spawn_x, float _spawn_y, float _spawn_z, float _spawn_yaw)
{
    spawn_x = _spawn_x;
    spawn_y = _spawn_y;
    spawn_z = _spawn_z;
    spawn_yaw = _spawn_yaw;
}

void team::unload()
{
    engine_instance* engine = game ? game->engine : nullptr;
    if (engine) erase_by_id(engine->teams, id);

    // A colour may fill several slots and several teams: release each one only while it
    // is still registered, and only once. The check is by address, as an earlier team
    // may already have freed a colour this team shares.
    std::array<color*, 6> slots{color_stick, color_shirt, color_pants, color_gloves, color_hat, color_net};
    for (size_t i = 0; i < slots.size(); ++i) {
        color* kit = slots[i];
        if (!kit || std::find(slots.begin(), slots.begin() + i, kit) != slots.begin() + i) continue;
        if (engine && std::find(engine->colors.begin(), engine->colors.end(), kit) != engine->colors.end())
            kit->unload();
    }
    delete this;
}

team* engine_instance::create_team()
{
    return create_registered(game, teams, last_team_id);
}

void team::set_score(int32_t new_score)
{
    score = new_score;
    if (game && game->network_type == 0 && game->engine)
        broadcast_message(*game->engine, score_update_message{id, score});
}

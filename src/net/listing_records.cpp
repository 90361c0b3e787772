#include "net/listing_records.h"

#include "engine/color.h"
#include "engine/engine_instance.h"
#include "engine/game_action.h"
#include "engine/position.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/player.h"

namespace {

// A kit colour the mod never set is listed as opaque white, the colour a fresh colour
// record starts with: under the usual multiplicative tint it leaves the kit's own
// texture as it is, which is the closest a four-byte colour comes to "no colour". The
// tag is still written so every team listing has the same shape.
network_color listed_color(const color* slot)
{
    if (!slot) return {255, 255, 255, 255};
    return {slot->r, slot->g, slot->b, slot->a};
}

} // namespace

team_listing make_team_listing(const team& record)
{
    team_listing listing;
    listing.id = record.id;
    listing.name = record.name;
    listing.abbreviation = record.abbreviation;
    listing.score = record.score;
    listing.color_net = listed_color(record.color_net);
    listing.color_gloves = listed_color(record.color_gloves);
    listing.color_hat = listed_color(record.color_hat);
    listing.color_pants = listed_color(record.color_pants);
    listing.color_shirt = listed_color(record.color_shirt);
    listing.color_stick = listed_color(record.color_stick);
    return listing;
}

position_listing make_position_listing(const position& record)
{
    return {record.id, record.name, record.abbreviation};
}

statistic_listing make_statistic_listing(const statistic& record)
{
    return {record.id, record.name, record.abbreviation};
}

client_listing make_client_listing(const client& record)
{
    client_listing listing;
    listing.id = record.id;
    listing.name = record.name;
    if (record._team) listing.team_id = record._team->id;
    if (record._position) listing.position_id = record._position->id;
    if (record._player) listing.player_id = record._player->id;
    return listing;
}

engine_options_listing make_engine_options_listing(const engine_instance& engine)
{
    return {engine.fullbright_players, engine.fullbright_nets, engine.shadows_tool,
            engine.textured_active_object_shadows};
}

game_action_message make_game_action_message(const game_action& action)
{
    return {action.id, action.type, action.sub_type, action.values};
}

statistic_update_message make_statistic_update_message(const client& record)
{
    return {record.id, record.stats};
}

#pragma once
#include "net/listings.h"
#include "net/messages.h"

class engine_instance;
class team;
class position;
class statistic;
class client;
class game_action;
class net;
class active_object;
class environment_object;
class game_object;

// The server's records as the plain values their messages carry. Listings are built
// from the live records each time; nothing is cached.

// --- Match records (listing_records.cpp) ---
team_listing make_team_listing(const team& record);
position_listing make_position_listing(const position& record);
statistic_listing make_statistic_listing(const statistic& record);
client_listing make_client_listing(const client& record);
engine_options_listing make_engine_options_listing(const engine_instance& engine);
game_action_message make_game_action_message(const game_action& action);
statistic_update_message make_statistic_update_message(const client& record);

// --- Arena records (listing_records_arena.cpp) ---
net_listing make_net_listing(const net& record);
active_object_listing make_active_object_listing(const active_object& record);
environment_object_listing make_environment_object_listing(const environment_object& record);
game_object_listing make_game_object_listing(const game_object& record);

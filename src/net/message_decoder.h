#pragma once
#include <variant>

#include "net/listings.h"
#include "net/messages.h"
#include "net/network_packet.h"

// What each side receives. These lists are the direction half of the catalogue: a
// message type the receiver does not handle decodes to std::monostate and is ignored.

// Everything the server handles from a client.
using client_message =
    std::variant<std::monostate, supply_identification_message, client_user_update_message,
                 request_enter_gameplay_message, request_leave_gameplay_message, chat_to_server_message>;

// Everything a client receives from the server.
using server_message =
    std::variant<std::monostate, request_identification_message, confirm_identification_message,
                 client_connected_message, client_disconnected_message, invalid_version_message, team_listing,
                 position_listing, statistic_listing, net_listing, active_object_listing, environment_object_listing,
                 game_object_listing, client_listing, active_object_remove_message, translation_pack_update_message,
                 announce_enter_gameplay_message, announce_leave_gameplay_message, announce_new_game_message,
                 server_name_message, server_motd_message, server_mod_message, server_map_size_message,
                 server_tick_rate_message, server_clear_mod_message, engine_options_listing, game_action_message,
                 game_update_message, statistic_update_message, score_update_message, focus_active_object_message,
                 chat_to_client_message>;

// The server's reader: decodes one received message completely before anything acts
// on it. After the call the packet's validity says whether the message was whole; the
// fields read before a cut keep their values and the rest keep their defaults.
client_message decode_client_message(network_packet& packet);

// The client-side decoder of the server's messages (test client, headless tools).
server_message decode_server_message(network_packet& packet);

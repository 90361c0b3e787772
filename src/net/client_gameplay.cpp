/*
 * Moves clients into and out of gameplay by creating or removing their skater. Requests enter
 * through request_enter_gameplay and request_leave_team, which check that the slot is free and
 * check the network role. handle_enter_gameplay then sets team and position before
 * client::enter_gameplay builds the skater at the team's spawn, offset for the position. Both
 * handlers stop when network_type is 1, and both broadcast an announcement. Elimination only sets
 * a flag while a skater exists; process_client_after_pass removes that skater and clears team and
 * position after the pass.
 */
#include <cmath>

#include "app/game_instance.h"
#include "common/console.h"
#include "common/text.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/registry.h"
#include "engine/team.h"
#include "net/client.h"
#include "net/message_send.h"
#include "net/messages.h"
#include "objects/player.h"

void client::enter_gameplay()
{
    if (!_position) {
        console_line("Can not enter gameplay: position 0 error");
        return;
    }
    if (!_team) {
        console_line("Can not enter gameplay: team 0 error");
        return;
    }
    console_line("Client " + std::to_string(id) + " entering gameplay (team: " + std::to_string(_team->id) +
                 " | position:" + std::to_string(_position->id) + ")...");

    player* skater = game->engine->create_player();
    // A positive pending_player_id overrides the id that create_player gave the skater.
    if (pending_player_id > 0) skater->id = pending_player_id;
    skater->game = game;
    skater->_client = this;
    skater->_position = _position;
    skater->_team = _team;
    skater->handedness = static_cast<float>(handedness);

    // The spawn point lies spawn_distance from the team spawn along heading in the x-z plane: with
    // yaw 0, angle 0 and distance 2, sin gives 0 and cos gives 1, so the skater starts 2 units
    // along +z; y stays at the team's height.
    const float heading = _team->spawn_yaw + _position->spawn_angle;
    const float x = std::sin(heading) * _position->spawn_distance + _team->spawn_x;
    const float y = _team->spawn_y;
    const float z = std::cos(heading) * _position->spawn_distance + _team->spawn_z;
    // The skater faces the team's spawn_yaw, not the heading used for its offset.
    skater->initialize(x, y, z, _team->spawn_yaw);

    _player = skater;
    if (is_local) game->engine->local_player = skater;
    console_line(console_escaped(name) + " has entered gameplay");
}

void client::leave_gameplay()
{
    if (_player) _player->unload();
    _player = nullptr;
    console_line("Client " + std::to_string(id) + " left gameplay");
}

void client::eliminate()
{
    eliminated = true;
    // A skater is mostly eliminated from inside its own pass (a trigger's script callback
    // runs while the skater performs), so its departure waits for the end of the pass
    // (process_client_after_pass) instead of freeing the skater under its own feet.
    if (_player) return;
    _team = nullptr;
    _position = nullptr;
}

void client::uneliminate()
{
    eliminated = false;
}

void engine_instance::process_client_after_pass(client* participant)
{
    // The departure of an eliminated skater, announced like any other, then the team and
    // position cleared as the elimination asks.
    if (participant->eliminated && participant->_player) {
        // handle_leave_team does nothing when network_type is 1, so team and position are cleared
        // here in every case.
        handle_leave_team(participant);
        participant->_team = nullptr;
        participant->_position = nullptr;
    }
    // A bot acts after the elimination check on each pass.
    if (participant->is_bot) participant->perform_bot();
}

void engine_instance::handle_enter_gameplay(client* participant, int32_t team_id, int32_t position_id)
{
    if (game->network_type == 1 || !participant || participant->eliminated) return;
    // Cleared on every call that passes the first checks, even when the client already has a
    // skater or the ids do not resolve, so a later entry uses create_player's id.
    participant->pending_player_id = 0;
    if (participant->_player) return;
    team* side = get_team_by_id(team_id);
    position* place = get_position_by_id(position_id);
    if (!side || !place) return;

    participant->_team = side;
    participant->_position = place;
    participant->enter_gameplay();
    // Checked again because enter_gameplay returns early without a skater.
    if (!participant->_player) return;
    if (!network_clients.empty())
        broadcast_message(
            *this, announce_enter_gameplay_message{participant->id, participant->_player->id, team_id, position_id});
}

void engine_instance::handle_leave_team(client* participant)
{
    if (game->network_type == 1 || !participant || !participant->_player) return;
    participant->pending_player_id = 0;
    participant->leave_gameplay();
    participant->_player = nullptr;
    participant->_position = nullptr;
    participant->_team = nullptr;
    broadcast_message(*this, announce_leave_gameplay_message{participant->id});
}

void engine_instance::request_enter_gameplay(client* participant, int32_t team_id, int32_t position_id)
{
    if (!participant) return;
    // The requester's own slot counts as taken too: asking again for it changes nothing.
    for (const client* other : clients) {
        // Only a client with a skater, a team and a position holds a slot; a client that has
        // chosen a slot but has no skater does not block it.
        if (other->_player && other->_team && other->_position && other->_team->id == team_id &&
            other->_position->id == position_id) {
            server_send_notice(wide_std_string(participant->name) + L" - That team / position is taken");
            return;
        }
    }
    // With network_type 1 the request goes no further than the taken-slot check.
    if (game->network_type != 1) handle_enter_gameplay(participant, team_id, position_id);
}

void engine_instance::request_leave_team(client* participant)
{
    if (participant && participant->_player && game->network_type != 1) handle_leave_team(participant);
}

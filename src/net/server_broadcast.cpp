#include "app/game_instance.h"
#include "common/clock.h"
#include "common/metrics.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "net/listing_records.h"
#include "net/message_send.h"
#include "net/server_poses.h"
#include "objects/active_object.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "objects/player.h"

namespace {

// A tick rate of 0 (a multiple of 256 given to "set tick_rate", or the configuration) has
// no interval of its own; the state then goes out once a second, as at the slowest real
// rate, so clients keep their clock without anything dividing by zero.
int32_t update_interval(uint8_t tick_rate)
{
    return tick_rate == 0 ? 1000 : 1000 / tick_rate;
}

// The four clock values that this client's copy lacks; marks them sent.
game_update_message changed_values(const engine_instance& engine, client& participant)
{
    game_update_message update;
    const bool all = !participant.clock_synced;
    if (all || engine.game_state != participant.sent_game_state)
        update.game_state = participant.sent_game_state = engine.game_state;
    if (all || engine.game_clock != participant.sent_game_clock)
        update.game_clock = participant.sent_game_clock = engine.game_clock;
    if (all || engine.game_round != participant.sent_game_round)
        update.game_round = participant.sent_game_round = engine.game_round;
    if (all || engine.game_pause_time != participant.sent_game_pause_time)
        update.game_pause_time = participant.sent_game_pause_time = engine.game_pause_time;
    return update;
}

} // namespace

void engine_instance::server_send_full_game_contents(ENetPeer* peer)
{
    send_message(peer, server_mod_message{mod_name});
    send_message(peer, server_map_size_message{map_width, map_height});
    send_message(peer, server_tick_rate_message{tick_rate});
    send_message(peer, make_engine_options_listing(*this));
    // Teams and positions go before the client listings that name them, and statistic
    // definitions before the values.
    for (const team* side : teams) send_message(peer, make_team_listing(*side));
    for (const position* place : positions) send_message(peer, make_position_listing(*place));
    for (const statistic* definition : statistics) send_message(peer, make_statistic_listing(*definition));
    for (const environment_object* object : environment_objects)
        send_message(peer, make_environment_object_listing(*object));
    for (const game_object* object : game_objects) send_message(peer, make_game_object_listing(*object));
    for (const net* goal : nets) send_message(peer, make_net_listing(*goal));
    for (const active_object* object : active_objects) send_message(peer, make_active_object_listing(*object));
    for (const client* participant : clients) {
        send_message(peer, make_client_listing(*participant));
        send_message(peer, participant->build_statistic_packet(), NETWORK_CHANNEL_EVENTS, true);
    }
}

void engine_instance::server_send_update()
{
    const int32_t now = process_clock::now();
    // As a difference, so the cadence carries on across the wrap of the clock.
    if (process_clock::elapsed(now, last_update_time) < update_interval(tick_rate)) return;
    last_update_time = now;

    for (client* participant : clients) {
        if (!participant->peer) continue;
        const game_update_message update = changed_values(*this, *participant);
        if (!update.game_state && !update.game_clock && !update.game_round && !update.game_pause_time) continue;
        send_message(participant->peer, update);
        participant->clock_synced = true;
    }

    translation_pack_update_message world;
    world.server_time = now;
    world.active_objects.reserve(active_objects.size());
    for (const active_object* object : active_objects)
        world.active_objects.push_back(make_translation_active_object(*object));
    world.players.reserve(players.size());
    for (const player* skater : players) world.players.push_back(make_translation_player(*skater));
    broadcast_message(*this, world);
    // Stamped now; the host sends it when server_tick flushes.
    if (server_host && server_host->connectedPeers > 0)
        server_metrics_now().world_state_queued(process_clock::now_us());
}

#include <algorithm>
#include <cmath>

#include "common/clock.h"
#include "common/metrics.h"
#include "engine/engine_instance.h"
#include "engine/team.h"
#include "net/client.h"

int64_t engine_instance::pass_lateness_us(int32_t now_ms, int64_t now_us) const
{
    // A mod load leaves the pass due at once (last_process_time 0): that first pass has no
    // cadence yet to be late against.
    if (last_process_time == 0) return -1;
    // The pass is due on the first millisecond at least process_interval after the previous
    // one; the microseconds tell how far into its millisecond this pass started (none
    // when the two readings straddle a millisecond, or on a hand-driven clock).
    const int64_t due_after_ms = static_cast<int64_t>(std::ceil(process_interval));
    const int64_t late_ms = process_clock::elapsed(now_ms, last_process_time) - due_after_ms;
    const int64_t within_ms = static_cast<int32_t>(now_us / 1000) == now_ms ? now_us % 1000 : 0;
    return std::max<int64_t>(0, late_ms * 1000 + within_ms);
}

void engine_instance::publish_metrics()
{
    server_metrics& metrics = server_metrics_now();
    int64_t players_in_game = 0;
    int64_t spectators = 0;
    int64_t bot_count = 0;
    for (const client* participant : clients) {
        if (participant->is_bot)
            ++bot_count;
        else if (!participant->peer)
            continue; // a record without a connection is nobody's
        else if (participant->_player)
            ++players_in_game;
        else
            ++spectators;
    }
    metrics.clients_players.set(players_in_game);
    metrics.clients_spectators.set(spectators);
    metrics.clients_bots.set(bot_count);

    metrics.game_state.set(game_state);
    metrics.game_clock_seconds.set(game_clock);
    metrics.game_round.set(game_round);
    metrics.teams.publish(
        teams, [](const team* side) { return side->id; },
        [](const team* side) -> const std::wstring& { return side->name; },
        [](const team* side) { return static_cast<int64_t>(side->score); });
}

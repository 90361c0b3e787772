/*
 * Accumulates receive counts for one connection once start has been called; messages before that
 * are ignored. Sizes and counts add up in counted, and each world state also updates two gap
 * measures, one by arrival time and one by the server's stamp. summary adds the gap still open at
 * that moment and the per-second rates.
 */
#include "quellith_client/link_stats.h"

#include <algorithm>
#include <cstdio>

void link_stats::start(int32_t now_ms)
{
    *this = {};
    start_ms = now_ms;
    last_world_state_ms = now_ms;
}

void link_stats::on_message(int32_t now_ms, size_t bytes, std::optional<int32_t> world_state_time)
{
    if (!started()) return;
    ++counted.messages;
    counted.bytes += static_cast<int64_t>(bytes);
    if (!world_state_time) return;
    // A stamp older than the last one is a late datagram, not a step of the server.
    if (last_server_time && *world_state_time > *last_server_time)
        counted.longest_server_gap_ms = std::max(counted.longest_server_gap_ms, *world_state_time - *last_server_time);
    // Keeps the newest stamp, so a late datagram neither shrinks the next server gap nor counts as
    // one.
    if (!last_server_time || *world_state_time > *last_server_time) last_server_time = world_state_time;
    const int32_t gap = now_ms - last_world_state_ms;
    counted.longest_gap_ms = std::max(counted.longest_gap_ms, gap);
    // The first world state is never late, though its gap from start still counts toward
    // longest_gap_ms. Start at 0 and arrivals at 0, 50 and 180 give gaps 0, 50 and 130: one late.
    if (counted.world_states > 0 && gap > LATE_GAP_MS) ++counted.late_world_states;
    ++counted.world_states;
    last_world_state_ms = now_ms;
}

link_summary link_stats::summary(int32_t now_ms) const
{
    link_summary result = counted;
    if (!started()) return result;
    // A connection that has gone silent shows the silence so far as its longest gap.
    result.longest_gap_ms = std::max(result.longest_gap_ms, now_ms - last_world_state_ms);
    result.seconds = (now_ms - start_ms) / 1000.0;
    // Called at the start time, seconds is 0 and the rates stay 0 instead of dividing by zero.
    if (result.seconds > 0) {
        result.world_states_per_second = result.world_states / result.seconds;
        result.bytes_per_second = result.bytes / result.seconds;
    }
    return result;
}

std::string describe_summary(const std::string& label, const link_summary& s)
{
    char text[320];
    std::snprintf(text, sizeof text,
                  "%s world_states/s=%.1f bytes/s=%.0f longest_gap_ms=%d late=%lld server_gap_ms=%d world_states=%lld "
                  "bytes=%lld seconds=%.1f",
                  label.c_str(), s.world_states_per_second, s.bytes_per_second, s.longest_gap_ms,
                  static_cast<long long>(s.late_world_states), s.longest_server_gap_ms,
                  static_cast<long long>(s.world_states), static_cast<long long>(s.bytes), s.seconds);
    return text;
}

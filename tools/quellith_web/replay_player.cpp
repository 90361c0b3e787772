#include "quellith_web/replay_player.h"

#include <algorithm>

#include "net/message_decoder.h"

replay_player::replay_player(std::vector<recorded_entry> recorded) : entries(std::move(recorded))
{
    take_snapshots();
    current = {};
    next = 0;
    linked = false;
    position = 0;
    apply_until(0);
}

void replay_player::apply(const recorded_entry& entry)
{
    if (entry.kind == RECORDING_KIND_LINK_LOST) {
        current.link_lost();
        linked = false;
        return;
    }
    network_packet packet;
    packet.append(entry.bytes.data(), entry.bytes.size());
    current.apply(decode_server_message(packet));
    linked = true;
}

bool replay_player::apply_until(double until_ms)
{
    bool applied = false;
    while (next < entries.size() && entries[next].time_ms <= until_ms) {
        apply(entries[next++]);
        applied = true;
    }
    return applied;
}

void replay_player::take_snapshots()
{
    // One pass over the whole recording: the state at every interval boundary, taken
    // before the records at that boundary, so seeking there replays them.
    snapshots.clear();
    for (uint32_t at = 0;; at += SNAPSHOT_INTERVAL_MS) {
        while (next < entries.size() && entries[next].time_ms < at) apply(entries[next++]);
        snapshots.push_back({next, linked, current});
        if (at >= duration_ms()) break;
    }
}

bool replay_player::advance(int32_t real_ms)
{
    if (!playing || real_ms <= 0) return false;
    position = std::min<double>(position + real_ms * speed, duration_ms());
    const bool applied = apply_until(position);
    // The end of the recording pauses the replay where it stands.
    if (position >= duration_ms()) playing = false;
    return applied;
}

void replay_player::play()
{
    if (position >= duration_ms()) seek(0);
    playing = true;
}

void replay_player::set_speed(double factor)
{
    if (factor > 0) speed = factor;
}

void replay_player::seek(double target_ms)
{
    target_ms = std::clamp<double>(target_ms, 0, duration_ms());
    const size_t index = std::min(snapshots.size() - 1, static_cast<size_t>(target_ms / SNAPSHOT_INTERVAL_MS));
    // Forward within reach: go on from here rather than from a snapshot behind us.
    const bool onward = target_ms >= position && snapshots[index].next <= next;
    if (!onward) {
        const snapshot& from = snapshots[index];
        current = from.state;
        next = from.next;
        linked = from.linked;
    }
    position = target_ms;
    apply_until(position);
}

nlohmann::json replay_player::controls_json() const
{
    return {{"duration_ms", duration_ms()},
            {"position_ms", static_cast<int64_t>(position)},
            {"playing", playing},
            {"speed", speed}};
}

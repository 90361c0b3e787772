#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "quellith_client/recording.h"
#include "quellith_web/match_state.h"

// Plays a recording back into a match state on the recording's own clock, with play,
// pause, speed and seek. A seek starts from the nearest kept snapshot at or before the
// target and applies only the records after it, so it stays fast for a full match.
class replay_player {
public:
    // Snapshots are taken this often (recording time) in one pass over the whole file.
    static constexpr uint32_t SNAPSHOT_INTERVAL_MS = 5000;

    explicit replay_player(std::vector<recorded_entry> entries);

    // Moves the replay on by `real_ms` of wall time (times the speed) while playing;
    // true when the state changed.
    bool advance(int32_t real_ms);
    void play();
    void pause() { playing = false; }
    void set_speed(double factor);
    void seek(double target_ms);

    const match_state& state() const { return current; }
    // "connected", or "disconnected" after the recording's link was lost until it came back.
    std::string link() const { return linked ? "connected" : "disconnected"; }
    uint32_t duration_ms() const { return entries.empty() ? 0 : entries.back().time_ms; }
    double position_ms() const { return position; }
    bool is_playing() const { return playing; }
    double speed_factor() const { return speed; }
    size_t snapshot_count() const { return snapshots.size(); }
    // The controls as the page shows them.
    nlohmann::json controls_json() const;

private:
    struct snapshot {
        size_t next = 0; // first record not yet applied
        bool linked = false;
        match_state state;
    };

    // Applies every record due at or before `until_ms`; true when one was applied.
    bool apply_until(double until_ms);
    void apply(const recorded_entry& entry);
    void take_snapshots();

    std::vector<recorded_entry> entries;
    std::vector<snapshot> snapshots; // snapshots[i] holds the state at i * SNAPSHOT_INTERVAL_MS
    match_state current;
    size_t next = 0;
    bool linked = false;
    double position = 0;
    double speed = 1;
    bool playing = true;
};

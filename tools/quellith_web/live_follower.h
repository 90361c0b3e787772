#pragma once
#include <cstdint>
#include <string>

#include "quellith_client/client_options.h"
#include "quellith_client/client_session.h"
#include "quellith_client/recording.h"
#include "quellith_web/match_state.h"
#include "quellith_web/web_options.h"

// Follows a live server as one spectating client: identifies itself like a game client,
// never asks for a place, keeps the match state from everything it receives, and comes
// back after a lost link. Time comes in as an argument; nothing here reads a clock.
class live_follower {
public:
    // How long to wait after a lost link before trying again.
    static constexpr int32_t RECONNECT_DELAY_MS = 1000;
    // A server sends a world state at least once a second; this long without any message
    // means it went away without a goodbye (a crash, a cut cable), which ENet itself
    // would notice only after up to half a minute.
    static constexpr int32_t SILENCE_MS = 3000;

    explicit live_follower(const web_options& options);

    // Starts the first connection; false when the address cannot even be used.
    bool open(int32_t now_ms);
    // Handles what arrived and reconnects when due; true when the state changed.
    bool step(int32_t now_ms);
    void close() { session.close(); }

    // Also write what arrives to `writer` (which must outlive the follower's use of it).
    void record_to(recording_writer* writer) { recorder = writer; }

    const match_state& state() const { return current; }
    // "connecting", "connected" or "disconnected".
    std::string link() const;
    const std::string& error() const { return session.link_error(); }
    int reconnects() const { return reconnect_count; }

private:
    static client_options spectator_options(const web_options& options);
    void lose_link(int32_t now_ms);

    client_options options;
    client_session session;
    match_state current;
    recording_writer* recorder = nullptr;
    bool changed = false;
    bool waiting_to_reconnect = false;
    int32_t reconnect_at_ms = 0;
    int32_t last_heard_ms = 0;
    int reconnect_count = 0;
};

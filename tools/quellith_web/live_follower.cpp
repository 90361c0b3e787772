/*
 * Runs a client_session as a watch-only spectator and keeps a match_state from what it receives.
 * Decoded messages update the state. Each raw packet marks when the server was last heard and is
 * copied to the recorder, if one is set. step handles a pending reconnect, runs the session, and
 * treats a lost link or more than SILENCE_MS without traffic as a loss, which schedules another
 * try.
 */
#include "quellith_web/live_follower.h"

#include <iostream>

#include "common/clock.h"

namespace {

// The session narrates nothing for the viewer: it neither dumps, says nor plays.
std::ostream& silent()
{
    // A stream with no buffer sets badbit, so everything written to it is discarded.
    static std::ostream nowhere(nullptr);
    return nowhere;
}

} // namespace

client_options live_follower::spectator_options(const web_options& web)
{
    client_options spectator;
    spectator.host = web.host;
    spectator.port = web.port;
    spectator.name = web.name;
    spectator.build = web.build;
    // No --say, --play, --stand or --load: the session identifies itself and then only
    // listens, so the server pays for one watching connection.
    return spectator;
}

// options is declared before session, so it is built first and can be passed to session's
// constructor.
live_follower::live_follower(const web_options& web) : options(spectator_options(web)), session(options, 0, silent())
{
    session.observer = [this](const server_message& message) {
        current.apply(message);
        changed = true;
    };
    session.raw_observer = [this](const network_packet& packet, uint8_t channel, int32_t now_ms) {
        last_heard_ms = now_ms;
        if (recorder) recorder->message(now_ms, channel, packet.getData(), packet.getDataSize());
    };
}

bool live_follower::open(int32_t now_ms)
{
    changed = true;
    last_heard_ms = now_ms;
    if (session.open()) return true;
    waiting_to_reconnect = true;
    reconnect_at_ms = now_ms + RECONNECT_DELAY_MS;
    return false;
}

bool live_follower::step(int32_t now_ms)
{
    if (waiting_to_reconnect) {
        // Until reconnect_at_ms is reached, the call only reports the changed flag and clears it.
        if (process_clock::elapsed(now_ms, reconnect_at_ms) < 0) return std::exchange(changed, false);
        waiting_to_reconnect = false;
        ++reconnect_count;
        if (!session.open()) {
            waiting_to_reconnect = true;
            reconnect_at_ms = now_ms + RECONNECT_DELAY_MS;
        }
        changed = true;
    }
    const server_link::state before = session.link_state();
    // While the link is still connecting, the silence clock is held at now, so SILENCE_MS counts
    // only from when the link is up.
    if (before == server_link::state::connecting) last_heard_ms = now_ms;
    session.step(now_ms);
    const server_link::state after = session.link_state();
    if (after != before) changed = true;
    const bool silent =
        after == server_link::state::connected && process_clock::elapsed(now_ms, last_heard_ms) > SILENCE_MS;
    if (after == server_link::state::lost || silent) lose_link(now_ms);
    // Returns whether anything changed and clears the flag for the next step.
    return std::exchange(changed, false);
}

void live_follower::lose_link(int32_t now_ms)
{
    // Say so, keep the feed, and come back.
    if (recorder) recorder->link_lost(now_ms);
    current.link_lost();
    session.close();
    waiting_to_reconnect = true;
    reconnect_at_ms = now_ms + RECONNECT_DELAY_MS;
    changed = true;
}

std::string live_follower::link() const
{
    switch (session.link_state()) {
    case server_link::state::connected:
        return "connected";
    case server_link::state::connecting:
        return "connecting";
    default:
        return "disconnected";
    }
}

#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/message_decoder.h"

// The whole match as a spectating client learns it from the server's messages: the game
// contents (teams, positions, statistics, rink, nets, props, active objects, clients), the
// last world state, the score, round, clock and game state, and the chat and notices.
// Built only from decoded messages, so the same code follows a live server and a recording.
struct match_state {
    struct participant {
        int32_t id = 0;
        std::string name;
        int32_t team_id = 0;     // 0: no team
        int32_t position_id = 0; // 0: no position
        int32_t player_id = 0;   // 0: spectating
        std::vector<float> stats;
        bool operator==(const participant&) const = default;
    };

    struct active_object {
        active_object_listing listing;
        network_pose pose{};
        bool operator==(const active_object&) const = default;
    };

    // A line of the feed: relayed chat, a server notice, or an event the viewer names
    // itself (a goal, the end of a game).
    struct feed_line {
        int64_t seq = 0;
        std::string kind; // "chat", "notice" or "event"
        std::string sender;
        std::string text;
        bool operator==(const feed_line&) const = default;
    };

    // How many feed lines are kept; older ones drop off the front.
    static constexpr size_t FEED_LINES = 100;

    std::string server_name;
    std::string motd;
    std::string mod;
    float map_width = 0.0f;
    float map_height = 0.0f;
    int32_t tick_rate = 0;
    engine_options_listing engine_options;
    int32_t own_client_id = 0;
    std::optional<int32_t> refused_by_build;

    std::vector<team_listing> teams; // listing order; score kept up to date
    std::vector<position_listing> positions;
    std::vector<statistic_listing> statistics;
    std::vector<environment_object_listing> containers;
    std::vector<game_object_listing> game_objects;
    std::vector<net_listing> nets;
    std::map<int32_t, active_object> active_objects; // by id
    std::vector<participant> clients;                // listing order
    std::vector<translation_player> players;         // from the last world state

    int32_t game_state = 0;
    int32_t game_clock = 0;
    int32_t game_round = 0;
    int32_t game_pause_time = 0;
    int32_t server_time = 0;  // of the last world state
    int64_t world_states = 0; // received so far
    int32_t winning_team = 0; // of the last game over, until a new game
    int32_t last_scorer = 0;  // client id of the last goal's scorer

    std::deque<feed_line> feed;
    int64_t feed_seq = 0; // of the newest line ever added

    // Changes whenever the rarely changing contents above do (not the world state, the
    // clients, the scores or the clock), so a viewer resends them only then.
    int64_t contents_version = 0;

    void apply(const server_message& message);
    // The connection dropped: a new one starts from nothing, but the feed is kept.
    void link_lost();

    const participant* find_client(int32_t id) const;
    const team_listing* find_team(int32_t id) const;
    bool operator==(const match_state&) const = default;

private:
    participant& client_record(int32_t id);
    void add_feed(const std::string& kind, const std::string& sender, const std::string& text);
    void forget_contents();
    void on_game_action(const game_action_message& action);
    std::string client_name(int32_t id) const;
};

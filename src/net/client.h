#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "net/network_packet.h"
#include "net/server_limits.h"
#include "scripting/script_handle.h"

class game_instance;
class bot;
class team;
class position;
class player;

// One participant: a person connected over the network, or the record behind a bot.
class client {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    int32_t id = 0;
    bot* bot_ref = nullptr; // the bot this record belongs to, none for a network client
    bool admin = false;
    bool is_local = false;
    bool is_bot = false;
    bool clock_synced = false;
    int32_t sent_game_state = 0;
    int32_t sent_game_clock = 0;
    int32_t sent_game_round = 0;
    int32_t sent_game_pause_time = 0;
    int32_t handedness = -1;
    std::string name = "Player";
    ENetPeer* peer = nullptr;
    game_instance* game = nullptr;
    team* _team = nullptr;
    position* _position = nullptr;
    player* _player = nullptr;
    int32_t pending_player_id = 0;
    bool eliminated = false;
    std::vector<float> stats;
    // Kicked or banned: the connection is closing and nothing more is taken from it.
    bool dismissed = false;
    // Chat lines and commands over the rate are dropped (src/net/server_chat.cpp).
    chat_throttle chat_rate;

    // Creates the skater on the chosen team and position.
    void enter_gameplay();
    // Removes the skater of this client, if any.
    void leave_gameplay();

    // Statistic values, indexed like the engine's statistic list. set_stat ignores an
    // index out of range; get_stat answers -1 for one.
    void clear_stats();
    void set_stat(int32_t index, float value);
    float get_stat(int32_t index) const;

    // Bars the client from gameplay until re-admitted; takes it out of its team and position.
    void eliminate();
    // Re-admits an eliminated client to gameplay.
    void uneliminate();

    // A bot's client joins by itself while it is not playing (src/objects/bot.cpp).
    void perform_bot();

    // Leaves the engine's registries (leaving gameplay first) and frees the record.
    void unload();

    // This client's statistic values as a statistic-update message (prints the count).
    network_packet build_statistic_packet() const;
};

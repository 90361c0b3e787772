#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "net/message_decoder.h"

// What one headless client knows of the game, built only from the server's messages:
// its own id, the teams and positions, who plays where, the active objects and the last
// poses of the world state.
struct game_view {
    struct participant {
        int32_t team_id = 0;
        int32_t position_id = 0;
        int32_t player_id = 0; // 0 while spectating
    };

    int32_t own_client_id = 0;                      // 0 until the server confirms us
    std::optional<int32_t> refused_by_build;        // the server's build when it refused ours
    std::vector<int32_t> team_ids;                  // listing order
    std::vector<int32_t> position_ids;              // listing order
    std::map<int32_t, participant> clients;         // by client id
    std::map<int32_t, int32_t> active_object_types; // by active object id
    std::map<int32_t, network_pose> active_object_poses;
    std::map<int32_t, translation_player> player_poses; // by player id, from the last world state

    void apply(const server_message& message);

    bool identified() const { return own_client_id != 0; }
    // Our skater's id, 0 while we spectate.
    int32_t own_player_id() const;
    // The pose of the first puck, or of the first active object when there is no puck.
    std::optional<network_pose> puck_pose() const;
    // Team and position ids of the free places, teams in listing order, each with its
    // positions in listing order.
    std::vector<std::pair<int32_t, int32_t>> free_places() const;

private:
    void forget_mod();
};

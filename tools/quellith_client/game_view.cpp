/*
 * Folds each decoded server message into the client's picture of the game, one message at a time
 * through apply, which is the only way the maps and lists here change. Listings and announcements
 * fill the clients map keyed by client id, team and position ids accumulate without repeats, and
 * active objects live in two maps that share their keys. World-state updates overwrite object
 * poses and replace the player poses wholesale. The queries read that state: own_player_id joins
 * the confirmed client id with the clients map, and free_places crosses teams with positions and
 * drops those a playing client holds.
 */
#include "quellith_client/game_view.h"

#include <algorithm>

#include "common/constants.h"
#include "common/overloaded.h"

namespace {

// A linear search keeps listing order and ignores repeats, so a team or position listed twice
// still leaves one entry.
void add_once(std::vector<int32_t>& ids, int32_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

} // namespace

// Leaves own_client_id and refused_by_build in place: they belong to the connection, not to the
// mod.
void game_view::forget_mod()
{
    team_ids.clear();
    position_ids.clear();
    clients.clear();
    active_object_types.clear();
    active_object_poses.clear();
    player_poses.clear();
}

void game_view::apply(const server_message& message)
{
    std::visit(overloaded{
                   [&](const confirm_identification_message& m) { own_client_id = m.client_id; },
                   [&](const invalid_version_message& m) { refused_by_build = m.server_build; },
                   [&](const client_connected_message& m) { clients.try_emplace(m.client_id); },
                   [&](const client_disconnected_message& m) { clients.erase(m.client_id); },
                   [&](const team_listing& m) { add_once(team_ids, m.id); },
                   [&](const position_listing& m) { add_once(position_ids, m.id); },
                   [&](const client_listing& m) {
                       // operator[] creates the entry when the listing arrives without an earlier
                       // connect message; absent fields become 0, so a listing without a player id
                       // marks the client as spectating.
                       participant& who = clients[m.id];
                       who.team_id = m.team_id.value_or(0);
                       who.position_id = m.position_id.value_or(0);
                       who.player_id = m.player_id.value_or(0);
                   },
                   [&](const active_object_listing& m) {
                       active_object_types[m.id] = m.type;
                       // The listing carries only a position, so the rotation parts stay zero
                       // until a world state brings the full pose.
                       active_object_poses[m.id] = {m.position[0], m.position[1], m.position[2], 0, 0, 0};
                   },
                   [&](const active_object_remove_message& m) {
                       active_object_types.erase(m.active_object_id);
                       active_object_poses.erase(m.active_object_id);
                   },
                   [&](const announce_enter_gameplay_message& m) {
                       clients[m.client_id] = {m.team_id, m.position_id, m.player_id};
                   },
                   [&](const announce_leave_gameplay_message& m) {
                       // Resetting rather than erasing keeps the client known, only out of
                       // gameplay.
                       if (auto found = clients.find(m.client_id); found != clients.end()) found->second = {};
                   },
                   // A new game takes every client out of gameplay without a departure message.
                   [&](const announce_new_game_message&) {
                       for (auto& [id, who] : clients) who = {};
                   },
                   // The full contents of the new mod follow at once.
                   [&](const server_clear_mod_message&) { forget_mod(); },
                   [&](const translation_pack_update_message& m) {
                       // Objects missing from this update keep their last pose, while players
                       // missing from it vanish, because player_poses is cleared first.
                       for (const translation_active_object& object : m.active_objects)
                           active_object_poses[object.id] = object.pose;
                       player_poses.clear();
                       for (const translation_player& player : m.players) player_poses[player.id] = player;
                   },
                   [](const auto&) {},
               },
               message);
}

int32_t game_view::own_player_id() const
{
    auto found = clients.find(own_client_id);
    // Returns 0 when our client id is not in the map, as before identification, and also while we
    // spectate.
    return found == clients.end() ? 0 : found->second.player_id;
}

std::optional<network_pose> game_view::puck_pose() const
{
    // Scans in ascending object id, so with two pucks the lower id wins; a puck without a recorded
    // pose is skipped, and the fallback is the lowest-id object of any type.
    for (const auto& [id, type] : active_object_types)
        if (type == ACTIVE_OBJECT_TYPE_PUCK)
            if (auto pose = active_object_poses.find(id); pose != active_object_poses.end()) return pose->second;
    if (active_object_poses.empty()) return std::nullopt;
    return active_object_poses.begin()->second;
}

std::vector<std::pair<int32_t, int32_t>> game_view::free_places() const
{
    std::vector<std::pair<int32_t, int32_t>> places;
    for (int32_t team : team_ids)
        for (int32_t position : position_ids) {
            // A place is taken only by a client with a nonzero player id; with teams {1,2},
            // positions {5,6} and one client playing at team 2, position 5, the result is (1,5),
            // (1,6), (2,6).
            bool taken = std::any_of(clients.begin(), clients.end(), [&](const auto& entry) {
                const participant& who = entry.second;
                return who.player_id != 0 && who.team_id == team && who.position_id == position;
            });
            if (!taken) places.emplace_back(team, position);
        }
    return places;
}

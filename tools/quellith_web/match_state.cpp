/*
 * Folds decoded server messages into one match_state: apply sends each message kind to a handler
 * that updates the contents, the clients, the world state, the game clock or the feed. Clients are
 * found or created by id through client_record, and listings replace earlier ones with the same id
 * through upsert. Handlers that change the rarely changing contents bump contents_version so a
 * reader knows to resend them. link_lost and a mod clear reset the state to different degrees. The
 * feed is a bounded queue numbered by a sequence that only grows.
 */
#include "quellith_web/match_state.h"

#include <algorithm>

#include "common/constants.h"
#include "common/overloaded.h"
#include "quellith_client/message_text.h"

namespace {

// A listing for an id already held updates that record; a new id is added at the end.
template <class L>
void upsert(std::vector<L>& records, const L& listing)
{
    // The linear search keeps listing order, which the JSON output preserves. An id seen twice
    // keeps its first slot: teams 1, 2, then 1 again stay in the order 1, 2, with team 1 holding
    // its new values.
    auto found = std::find_if(records.begin(), records.end(), [&](const L& held) { return held.id == listing.id; });
    if (found == records.end())
        records.push_back(listing);
    else
        *found = listing;
}

} // namespace

// Finds or appends a participant by id, so a message about a client never listed still lands
// somewhere. The returned reference points into clients and holds only until the next push_back
// there.
match_state::participant& match_state::client_record(int32_t id)
{
    auto found = std::find_if(clients.begin(), clients.end(), [&](const participant& who) { return who.id == id; });
    if (found != clients.end()) return *found;
    participant added;
    added.id = id;
    clients.push_back(added);
    return clients.back();
}

const match_state::participant* match_state::find_client(int32_t id) const
{
    auto found = std::find_if(clients.begin(), clients.end(), [&](const participant& who) { return who.id == id; });
    return found == clients.end() ? nullptr : &*found;
}

const team_listing* match_state::find_team(int32_t id) const
{
    auto found = std::find_if(teams.begin(), teams.end(), [&](const team_listing& team) { return team.id == id; });
    return found == teams.end() ? nullptr : &*found;
}

std::string match_state::client_name(int32_t id) const
{
    const participant* who = find_client(id);
    // An unknown id falls back to a label such as "client 7", so feed lines never show an empty
    // name.
    return who ? who->name : "client " + std::to_string(id);
}

void match_state::add_feed(const std::string& kind, const std::string& sender, const std::string& text)
{
    // feed_seq is bumped before use, so the first line ever has seq 1 and feed_json(state, 0)
    // returns every kept line. After 150 lines, seqs 51 to 150 remain.
    feed.push_back({++feed_seq, kind, sender, text});
    while (feed.size() > FEED_LINES) feed.pop_front();
}

// Drops the game contents, the clients and the players. It keeps the server name, motd, mod, map
// size, game clock and feed. The version bump tells readers the contents changed.
void match_state::forget_contents()
{
    teams.clear();
    positions.clear();
    statistics.clear();
    containers.clear();
    game_objects.clear();
    nets.clear();
    active_objects.clear();
    clients.clear();
    players.clear();
    ++contents_version;
}

// Resets everything to defaults except the feed and its numbering. contents_version keeps moving
// forward instead of dropping to 0. Were it reset, later bumps could repeat a number a reader has
// already cached, such as 5, and that reader would keep stale contents.
void match_state::link_lost()
{
    std::deque<feed_line> kept_feed = std::move(feed);
    const int64_t kept_seq = feed_seq;
    const int64_t next_version = contents_version + 1;
    *this = match_state{};
    feed = std::move(kept_feed);
    feed_seq = kept_seq;
    contents_version = next_version;
}

void match_state::on_game_action(const game_action_message& action)
{
    // values[0..2] are client ids, with 0 leaving that part out of the text. Only values[0] is
    // remembered as the last scorer.
    if (action.type == GAME_ACTION_TYPE_TEAM_POINT) {
        last_scorer = action.values[0];
        std::string text = "Goal";
        if (action.values[0] != 0) text += " by " + client_name(action.values[0]);
        if (action.values[1] != 0) text += ", assisted by " + client_name(action.values[1]);
        if (action.values[2] != 0) text += " and " + client_name(action.values[2]);
        add_feed("event", "", text);
    } else if (action.type == GAME_ACTION_TYPE_GAME_OVER) {
        // values[0] is the winning team id; an id with no listing reads as "no team".
        winning_team = action.values[0];
        const team_listing* team = find_team(winning_team);
        add_feed("event", "", "Game over: " + (team ? text_to_utf8(team->name) : std::string("no team")) + " wins");
    } else if (action.type == GAME_ACTION_TYPE_STATE_CHANGE) {
        // A state change carries the new state in sub_type and the pause time in values[0].
        game_state = action.sub_type;
        game_pause_time = action.values[0];
    }
}

void match_state::apply(const server_message& message)
{
    // A message kind with no handler of its own falls to the generic lambda at the end and changes
    // nothing.
    std::visit(overloaded{
                   [&](const server_name_message& m) {
                       server_name = m.text;
                       ++contents_version;
                   },
                   [&](const server_motd_message& m) {
                       motd = m.text;
                       ++contents_version;
                   },
                   [&](const server_mod_message& m) {
                       mod = m.text;
                       ++contents_version;
                   },
                   [&](const server_map_size_message& m) {
                       map_width = m.width;
                       map_height = m.height;
                       ++contents_version;
                   },
                   [&](const server_tick_rate_message& m) { tick_rate = m.tick_rate; },
                   [&](const engine_options_listing& m) { engine_options = m; },
                   [&](const confirm_identification_message& m) { own_client_id = m.client_id; },
                   [&](const invalid_version_message& m) { refused_by_build = m.server_build; },
                   [&](const client_connected_message& m) {
                       // Creates or renames the participant and announces the join in the feed.
                       client_record(m.client_id).name = m.name;
                       add_feed("notice", "", m.name + " joined");
                   },
                   [&](const client_disconnected_message& m) {
                       auto found = std::find_if(clients.begin(), clients.end(),
                                                 [&](const participant& who) { return who.id == m.client_id; });
                       // A leave for an unknown id is dropped, with no feed line.
                       if (found == clients.end()) return;
                       add_feed("notice", "", found->name + " left");
                       clients.erase(found);
                   },
                   [&](const team_listing& m) {
                       // Listings belong to the contents part, so each one bumps contents_version.
                       upsert(teams, m);
                       ++contents_version;
                   },
                   [&](const position_listing& m) {
                       upsert(positions, m);
                       ++contents_version;
                   },
                   [&](const statistic_listing& m) {
                       upsert(statistics, m);
                       ++contents_version;
                   },
                   [&](const environment_object_listing& m) {
                       upsert(containers, m);
                       ++contents_version;
                   },
                   [&](const game_object_listing& m) {
                       upsert(game_objects, m);
                       ++contents_version;
                   },
                   [&](const net_listing& m) {
                       upsert(nets, m);
                       ++contents_version;
                   },
                   [&](const active_object_listing& m) {
                       // operator[] creates the entry for a new id. The pose starts at the listed
                       // position with the other three values zero until a world state brings a
                       // pose. Active objects are live data, so there is no version bump.
                       active_object& object = active_objects[m.id];
                       object.listing = m;
                       object.pose = {m.position[0], m.position[1], m.position[2], 0, 0, 0};
                   },
                   [&](const active_object_remove_message& m) { active_objects.erase(m.active_object_id); },
                   [&](const client_listing& m) {
                       participant& who = client_record(m.id);
                       who.name = m.name;
                       // An absent team, position or player id becomes 0, the "none" value of the
                       // participant fields.
                       who.team_id = m.team_id.value_or(0);
                       who.position_id = m.position_id.value_or(0);
                       who.player_id = m.player_id.value_or(0);
                   },
                   [&](const statistic_update_message& m) { client_record(m.client_id).stats = m.values; },
                   [&](const announce_enter_gameplay_message& m) {
                       participant& who = client_record(m.client_id);
                       who.team_id = m.team_id;
                       who.position_id = m.position_id;
                       who.player_id = m.player_id;
                   },
                   [&](const announce_leave_gameplay_message& m) {
                       participant& who = client_record(m.client_id);
                       who.team_id = who.position_id = who.player_id = 0;
                   },
                   // A new game: every participant spectates again, scores start from 0 (the
                   // server zeroes them without a score message) and the old winner is gone.
                   [&](const announce_new_game_message&) {
                       for (participant& who : clients) who.team_id = who.position_id = who.player_id = 0;
                       for (team_listing& team : teams) team.score = 0;
                       winning_team = 0;
                       last_scorer = 0;
                       game_round = 0;
                       add_feed("event", "", "New game");
                   },
                   // The full contents of the new mod follow at once.
                   [&](const server_clear_mod_message&) { forget_contents(); },
                   [&](const translation_pack_update_message& m) {
                       // Poses update only for active objects already listed; ids with no listing
                       // are skipped. players is replaced as a whole.
                       server_time = m.server_time;
                       ++world_states;
                       for (const translation_active_object& object : m.active_objects)
                           if (auto found = active_objects.find(object.id); found != active_objects.end())
                               found->second.pose = object.pose;
                       players = m.players;
                   },
                   [&](const game_update_message& m) {
                       // Each field is optional, and an absent one keeps the last known value.
                       game_state = m.game_state.value_or(game_state);
                       game_clock = m.game_clock.value_or(game_clock);
                       game_round = m.game_round.value_or(game_round);
                       game_pause_time = m.game_pause_time.value_or(game_pause_time);
                   },
                   [&](const score_update_message& m) {
                       // A score for an unlisted team is dropped. Scores are live data, so
                       // contents_version stays the same.
                       for (team_listing& team : teams)
                           if (team.id == m.team_id) team.score = m.score;
                   },
                   [&](const game_action_message& m) { on_game_action(m); },
                   [&](const chat_to_client_message& m) {
                       // Sender 0 marks a server notice, shown without a sender name.
                       if (m.sender_id == 0)
                           add_feed("notice", "", text_to_utf8(m.text));
                       else
                           add_feed("chat", client_name(m.sender_id), text_to_utf8(m.text));
                   },
                   [](const auto&) {},
               },
               message);
}

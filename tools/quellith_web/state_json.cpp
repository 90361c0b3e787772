/*
 * Turns a match_state into the JSON the page reads. contents_json holds the rarely changing
 * listings tagged with contents_version, live_json holds the clock, scores, clients and poses, and
 * feed_json holds the feed lines after a given number. Helpers in the anonymous namespace shape
 * one listing each and round floats to keep the output small. dump_json writes any of these as
 * compact text.
 */
#include "quellith_web/state_json.h"

#include <cmath>

#include "common/constants.h"
#include "common/text.h"
#include "quellith_client/message_text.h"

using nlohmann::json;

namespace {

double tenth(float value)
{
    // Rounds to one decimal, half away from zero: 3.14159 gives 31.4159, then 31, then 3.1; -0.25
    // gives -0.3.
    return std::round(static_cast<double>(value) * 10.0) / 10.0;
}

// Angles given in radians keep four decimals.
template <size_t N>
json fine(const std::array<float, N>& values)
{
    json out = json::array();
    // For example, 1.234567 becomes 12345.67, rounds to 12346, and comes out as 1.2346.
    for (float value : values) out.push_back(std::round(static_cast<double>(value) * 1e4) / 1e4);
    return out;
}

template <size_t N>
json rounded(const std::array<float, N>& values)
{
    json out = json::array();
    for (float value : values) out.push_back(tenth(value));
    return out;
}

template <class T, size_t N>
json plain(const std::array<T, N>& values)
{
    json out = json::array();
    // Every element is cast to int, so colour components of any integer type come out as plain
    // JSON integers.
    for (T value : values) out.push_back(static_cast<int>(value));
    return out;
}

json named(const auto& listing)
{
    // Works for any listing with id, name and abbreviation; both names go through text_to_utf8
    // before output.
    return {
        {"id", listing.id}, {"name", text_to_utf8(listing.name)}, {"abbreviation", text_to_utf8(listing.abbreviation)}};
}

json container_json(const environment_object_listing& c)
{
    return {{"id", c.id},
            {"type", c.type},
            {"position", rounded(c.position)},
            {"size", rounded(c.size)},
            {"thickness", tenth(c.thickness)},
            {"corner_size", tenth(c.corner_size)},
            {"corner_segments", tenth(c.corner_segments)},
            {"color", plain(c.color)},
            {"visible", c.visible}};
}

json net_json(const net_listing& n)
{
    return {{"id", n.id},
            {"team_id", n.team_id},
            {"position", rounded(n.position)},
            {"rotation", fine(n.rotation)},
            {"size", rounded(n.size)},
            {"radius", tenth(n.radius)}};
}

json game_object_json(const game_object_listing& g)
{
    return {{"id", g.id},
            {"type", static_cast<int>(g.type)},
            {"position", rounded(g.position)},
            {"rotation", fine(g.rotation)},
            {"size", rounded(g.size)},
            {"radius", tenth(g.radius)},
            {"color", rounded(g.color)}};
}

json team_json(const team_listing& t)
{
    json out = named(t);
    out["score"] = t.score;
    out["shirt"] = plain(t.color_shirt);
    out["stick"] = plain(t.color_stick);
    out["net"] = plain(t.color_net);
    return out;
}

json client_json(const match_state::participant& who)
{
    json stats = json::array();
    // Statistics are rounded one by one to a tenth, so 12.345 becomes 12.3.
    for (float value : who.stats) stats.push_back(tenth(value));
    return {{"id", who.id},
            {"name", who.name},
            {"team_id", who.team_id},
            {"position_id", who.position_id},
            {"player_id", who.player_id},
            {"stats", stats}};
}

json active_object_json(const match_state::active_object& object)
{
    const active_object_listing& l = object.listing;
    // Every pose value goes through rounded at a tenth, with no finer precision for its angles.
    return {{"id", l.id},         {"type", l.type},          {"radius", tenth(l.radius)},
            {"length", l.length}, {"size", rounded(l.size)}, {"pose", rounded(object.pose)}};
}

json player_json(const translation_player& p)
{
    return {
        {"id", p.id}, {"upper", rounded(p.upper_body)}, {"lower", rounded(p.lower_body)}, {"stick", rounded(p.stick)}};
}

// "Warm-up" for round 0, then "Round n": the viewer is never told how many rounds the
// mod plays, so it cannot name overtime.
std::string round_text(int32_t round)
{
    return round == 0 ? "Warm-up" : "Round " + std::to_string(round);
}

json game_json(const match_state& state)
{
    // Each number travels with its display text, so the page need not format clocks or name states
    // itself. seconds_to_string is called with true for both the clock and the pause time.
    return {{"state", state.game_state},           {"state_word", game_state_word(state.game_state)},
            {"clock", state.game_clock},           {"clock_text", seconds_to_string(state.game_clock, true)},
            {"round", state.game_round},           {"round_text", round_text(state.game_round)},
            {"pause_time", state.game_pause_time}, {"pause_text", seconds_to_string(state.game_pause_time, true)},
            {"winning_team", state.winning_team},  {"last_scorer", state.last_scorer}};
}

} // namespace

std::string game_state_word(int32_t game_state)
{
    // Pause and complete pause both read "Paused". Any state not listed, including running play,
    // gives the empty string.
    switch (game_state) {
    case GAME_STATE_PAUSE:
        return "Paused";
    case GAME_STATE_ROUND_OVER:
        return "Intermission";
    case GAME_STATE_TEAM_POINT:
        return "Goal";
    case GAME_STATE_GAME_OVER:
        return "Game over";
    case GAME_STATE_COMPLETE_PAUSE:
        return "Paused";
    case GAME_STATE_FACEOFF:
        return "Faceoff";
    default:
        return "";
    }
}

json contents_json(const match_state& state)
{
    json out;
    // The version lets a reader match these contents to the contents_version in the live part.
    out["version"] = state.contents_version;
    out["server"] = {{"name", state.server_name},
                     {"motd", state.motd},
                     {"mod", state.mod},
                     {"map", {tenth(state.map_width), tenth(state.map_height)}}};
    // Each list is set to an empty array first, so an empty list still appears as [] instead of
    // being missing.
    out["positions"] = json::array();
    for (const position_listing& p : state.positions) out["positions"].push_back(named(p));
    out["statistics"] = json::array();
    for (const statistic_listing& s : state.statistics) out["statistics"].push_back(named(s));
    out["containers"] = json::array();
    for (const environment_object_listing& c : state.containers) out["containers"].push_back(container_json(c));
    out["nets"] = json::array();
    for (const net_listing& n : state.nets) out["nets"].push_back(net_json(n));
    out["game_objects"] = json::array();
    for (const game_object_listing& g : state.game_objects) out["game_objects"].push_back(game_object_json(g));
    return out;
}

json live_json(const match_state& state, const std::string& link)
{
    json out;
    out["link"] = link;
    out["contents_version"] = state.contents_version;
    out["server_time"] = state.server_time;
    out["tick_rate"] = state.tick_rate;
    out["world_states"] = state.world_states;
    out["game"] = game_json(state);
    out["teams"] = json::array();
    for (const team_listing& t : state.teams) out["teams"].push_back(team_json(t));
    out["clients"] = json::array();
    for (const match_state::participant& who : state.clients) out["clients"].push_back(client_json(who));
    out["active_objects"] = json::array();
    // Active objects come out in id order, the map's order, not in arrival order.
    for (const auto& [id, object] : state.active_objects) out["active_objects"].push_back(active_object_json(object));
    out["players"] = json::array();
    for (const translation_player& p : state.players) out["players"].push_back(player_json(p));
    // Only the newest feed number goes in the live part; the lines themselves travel through
    // feed_json.
    out["feed_seq"] = state.feed_seq;
    return out;
}

json feed_json(const match_state& state, int64_t after_seq)
{
    json out = json::array();
    // Lines are kept oldest first, so the result is oldest first too. Numbers start at 1, so an
    // after_seq of 0 takes every line.
    for (const match_state::feed_line& line : state.feed)
        if (line.seq > after_seq)
            out.push_back({{"seq", line.seq}, {"kind", line.kind}, {"sender", line.sender}, {"text", line.text}});
    return out;
}

std::string dump_json(const json& value)
{
    // The output is compact (indent -1) and keeps non-ASCII as UTF-8 instead of escaping it.
    // Invalid UTF-8 is replaced with U+FFFD instead of throwing.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

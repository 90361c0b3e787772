#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "quellith_web/match_state.h"

// The match as the page and scripts read it. Split in two so a viewer sends the rarely
// changing part only when it changed:
// - contents: server name, mod, map size, positions, statistics, rink containers, nets
//   and props, with the `contents_version` they belong to;
// - live: the link, the clock and game state, teams with their scores, clients with their
//   statistics, active objects and skaters with their poses, the newest feed number.
// Positions are world units and angles degrees, rounded to a tenth: finer than a pixel
// and a third of the bytes.
nlohmann::json contents_json(const match_state& state);
nlohmann::json live_json(const match_state& state, const std::string& link);
// Feed lines newer than `after_seq` (all kept lines for 0).
nlohmann::json feed_json(const match_state& state, int64_t after_seq);

// The word shown for a game state ("Faceoff", "Goal", ...); empty while play runs.
std::string game_state_word(int32_t game_state);

// Text without a valid UTF-8 form (a hostile name) is replaced, never refused.
std::string dump_json(const nlohmann::json& value);

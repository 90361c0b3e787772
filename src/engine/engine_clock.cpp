#include <cstdint>
#include <limits>

#include "app/game_instance.h"
#include "common/clock.h"
#include "common/console.h"
#include "common/constants.h"
#include "engine/engine_instance.h"
#include "engine/team.h"
#include "net/client.h"
#include "net/message_send.h"
#include "net/messages.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"

namespace {

constexpr int32_t SETTLING_PASSES = 30;

// What a skater keeps across a faceoff: its identity and the controls its client holds.
struct held_controls {
    int32_t player_id = 0;
    uint8_t turning_state = 0;
    uint8_t movement_state = 0;
    uint8_t leg_state = 0;
    float stick_pitch = 0.0f;
    float stick_yaw = 0.0f;
    float blade_angle = 0.0f;
};

held_controls remember_controls(const player& skater)
{
    return {skater.id,          skater.turning_state, skater.movement_state, skater.leg_state,
            skater.stick_pitch, skater.stick_yaw,     skater.blade_angle};
}

void restore_controls(player& skater, const held_controls& held)
{
    skater.id = held.player_id;
    skater.turning_state = held.turning_state;
    skater.movement_state = held.movement_state;
    skater.leg_state = held.leg_state;
    skater.stick_pitch = held.stick_pitch;
    skater.stick_yaw = held.stick_yaw;
    skater.blade_angle = held.blade_angle;
}

// Pauses count down once per tick. A pause that has dropped below zero (only a client,
// which does not act on it, lets that happen) is no longer counted.
void count_down(int32_t& pause_time)
{
    if (pause_time >= 0) --pause_time;
}

// The administrator's "set clock" and "set period" take any int32, so the clock and the
// round count can sit at the very end of the range: they stop there instead of wrapping.
int32_t saturating_add(int32_t value, int32_t step)
{
    const int64_t sum = static_cast<int64_t>(value) + step;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

} // namespace

void engine_instance::reset_clock()
{
    last_clock_tick = process_clock::now();
    game_clock = game_round_time;
}

void engine_instance::clear_eliminations()
{
    for (size_t i = 0; i < clients.size(); ++i) clients[i]->uneliminate();
}

void engine_instance::start_game()
{
    remove_all_bots();
    clear_eliminations();
    console_line("Starting new game...");

    game_state = GAME_STATE_NONE;
    game_round = 0;
    reset_clock();
    deciding_goal_scorer = nullptr;
    winning_team = nullptr;
    game_pause_time = 0;

    // Directly, without score messages: the new-game message tells clients to do the same.
    for (team* side : teams) side->score = 0;

    // Everybody becomes a spectator again and chooses a team anew.
    for (size_t i = 0; i < clients.size(); ++i) {
        client* participant = clients[i];
        participant->clear_stats();
        if (participant->_player) participant->leave_gameplay();
        participant->_team = nullptr;
        participant->_position = nullptr;
    }

    if (game->network_type == 0 && !network_clients.empty()) broadcast_message(*this, announce_new_game_message{});
    if (game->network_type != 1) game->scripting->run_hook(mod_hook::start_game);
    start_round();
    start_play();
}

void engine_instance::start_round()
{
    console_line("Starting new round...");
    reset_clock();
    if (game->network_type != 1) game->scripting->run_hook(mod_hook::start_round);
}

void engine_instance::start_play()
{
    clear_active_objects();
    console_line("Starting play...");

    // A faceoff: every skater back to its spawn, keeping its id and held controls.
    for (size_t i = 0; i < clients.size(); ++i) {
        client* participant = clients[i];
        if (!participant->_team || !participant->_position) continue;
        held_controls held;
        if (participant->_player) {
            held = remember_controls(*participant->_player);
            participant->leave_gameplay();
        }
        participant->enter_gameplay();
        if (held.player_id > 0 && participant->_player) restore_controls(*participant->_player, held);
        if (participant == local_client) local_player = participant->_player;
    }

    // Let the new bodies settle; pucks and the game clock stand still meanwhile.
    for (int32_t pass = 0; pass < SETTLING_PASSES; ++pass) process_pass(pass_kind::settling);

    if (game->network_type != 1) game->scripting->run_hook(mod_hook::start_play);
}

team* engine_instance::get_winning_team() const
{
    // Only a single team with the strictly highest positive score wins.
    team* leader = nullptr;
    int32_t best_score = 0;
    for (team* side : teams) {
        if (side->score > best_score) {
            leader = side;
            best_score = side->score;
        }
    }
    if (!leader) return nullptr;
    for (team* side : teams)
        if (side->id != leader->id && side->score == best_score) return nullptr;
    return leader;
}

void engine_instance::perform_clock()
{
    int32_t now = process_clock::now();
    if (process_clock::elapsed(now, last_clock_tick) < CLOCK_TICK_MS) return;
    last_clock_tick = now; // a late tick is not made up: at most one tick per call

    bool simulating = game->network_type != 1;
    switch (game_state) {
    case GAME_STATE_NONE:
        game_clock = saturating_add(game_clock, clock_step);
        if (simulating && (game_clock <= clock_minimum || game_clock >= clock_maximum)) end_round();
        break;
    case GAME_STATE_PAUSE:
        count_down(game_pause_time);
        if (game_pause_time <= 0) game_state = GAME_STATE_NONE;
        break;
    case GAME_STATE_ROUND_OVER:
        count_down(game_pause_time);
        if (simulating && game_pause_time <= 0) {
            game_round = saturating_add(game_round, 1);
            start_round();
            start_play();
            game_state = GAME_STATE_NONE;
        }
        break;
    case GAME_STATE_TEAM_POINT:
        count_down(game_pause_time);
        if (simulating && game_pause_time <= 0) {
            start_play();
            game_state = GAME_STATE_NONE;
        }
        break;
    case GAME_STATE_GAME_OVER:
        count_down(game_pause_time);
        if (simulating && game_pause_time <= 0) {
            start_game();
            game_pause_time = 0;
        }
        break;
    case GAME_STATE_COMPLETE_PAUSE:
        // Frozen until an administrator resumes, however long that takes.
        if (game_pause_time >= 0) game_pause_time = 0;
        break;
    case GAME_STATE_FACEOFF:
        count_down(game_pause_time);
        if (game_pause_time <= 0) {
            if (game->network_type == 0 || game->network_type == -1) start_play();
            game_state = GAME_STATE_NONE;
        }
        break;
    default:
        break;
    }
}

void engine_instance::end_round()
{
    game_state = GAME_STATE_ROUND_OVER;
    game_pause_time = intermission_time;
    game->scripting->run_hook(mod_hook::end_round);

    // From the last regulation round on, a unique leader wins; a tie goes on into
    // overtime after the intermission.
    if (game_round < game_rounds - 1) return;
    team* winner = get_winning_team();
    if (!winner) return;
    winning_team = winner;
    game_state = GAME_STATE_GAME_OVER;
    game_pause_time = intermission_time;
    game->scripting->run_hook(mod_hook::end_game);
    queue_game_over(winner->id, deciding_goal_scorer ? deciding_goal_scorer->id : 0);
}

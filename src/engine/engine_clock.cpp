#include "app/game_instance.h"
#include "common/clock.h"
#include "engine/engine_instance.h"

void engine_instance::reset_clock()
{
    last_clock_tick = process_clock::now();
    game_clock = game_round_time;
}

// The match rules (games, rounds, play, the one-second tick) arrive with their own work.
void engine_instance::start_game() {}
void engine_instance::start_round() {}
void engine_instance::start_play() {}
team* engine_instance::get_winning_team() const { return nullptr; }
void engine_instance::perform_clock() {}
void engine_instance::clear_eliminations() {}

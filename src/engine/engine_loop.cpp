#include <string>

#include "app/game_instance.h"
#include "app/server_events.h"
#include "app/signals.h"
#include "app/sound_instance.h"
#include "common/clock.h"
#include "common/console.h"
#include "common/metrics.h"
#include "engine/engine_instance.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"

bool engine_instance::run()
{
    if (!initialize()) {
        // Release what the partial start-up made (the mod) before reporting the failure.
        deinitialize();
        return false;
    }
    // Client and local modes build their menus here; the server has nothing to set up.
    reset_clock();
    start_game();
    console_line("===============================");
    console_line("Starting Engine Loop...");
    console_line("===============================");
    while (!quit_requested) {
        loop_iteration();
        report_loop_iteration();
        // SIGINT or SIGTERM: the iteration under way has finished, leave the loop cleanly.
        if (shutdown_signal_received()) quit_requested = true;
        if (!quit_requested) wait_until_due();
    }
    // Players learn of the stop at once instead of after their connection's timeout.
    if (game->network_type == 0) server_disconnect_all();
    deinitialize();
    return true;
}

void engine_instance::loop_iteration()
{
    loop_processing();
    loop_game_actions();
    if (game->network_type == 0) server_tick();
    // The client's network tick and frame drawing belong to the presentation side.
}

void engine_instance::loop_processing()
{
    perform_clock();

    // Throttled, not scheduled: the pass runs on the first iteration at least
    // process_interval after the previous pass, and a late pass is never made up.
    // The elapsed time is taken in integers first: a float holds the raw clock exactly
    // only for its first 4.6 hours, after which the cadence would drift to 0 or 16 ms.
    int32_t now = process_clock::now();
    if (static_cast<float>(process_clock::elapsed(now, last_process_time)) < process_interval) return;
    server_metrics& metrics = server_metrics_now();
    const int64_t started_us = process_clock::now_us();
    metrics.pass_started(started_us, pass_lateness_us(now, started_us));

    if (game->scripting) game->scripting->begin_pass();
    const bool simulating = game->network_type == 0 || game->network_type == -1;
    process_pass(simulating ? pass_kind::play : pass_kind::client);
    last_process_time = now;
    if (game->sound_enabled && game->sound) game->sound->update();

    for (size_t i = 0; i < clients.size(); ++i) process_client_after_pass(clients[i]);
    publish_metrics();
    metrics.pass_finished(process_clock::now_us());
}

void engine_instance::process_pass(pass_kind kind)
{
    if (kind != pass_kind::client) process_players();
    if (kind == pass_kind::play) {
        process_active_objects();
        process_nets();
    }
    game->physics->process();
    guard_players_after_step();
    // Settling passes leave the active objects out altogether, their guard included.
    if (kind != pass_kind::settling) guard_active_objects();
}

void engine_instance::process_players()
{
    for (size_t i = 0; i < players.size(); ++i) players[i]->perform();
}

void engine_instance::guard_players_after_step()
{
    // One broken skater (a NaN or an infinity from an extreme force) goes back to its
    // spawn before the bad numbers spread to everything it touches.
    for (player* skater : players) {
        if (skater->body_is_finite()) continue;
        skater->respawn();
        server_metrics_now().skaters_put_back.add();
        console_line("Skater " + std::to_string(skater->id) +
                     " had a broken physics state and was put back at its spawn point");
    }
}

void engine_instance::process_active_objects()
{
    // A script callback may unload active objects (start_play clears them) or create new
    // ones during the pass: the pass walks the objects it started with, skips those
    // unloaded meanwhile, and the scope frees them once the pass is over.
    active_object_pass_scope scope(*this);
    active_objects_in_pass.assign(active_objects.begin(), active_objects.end());
    for (active_object* object : active_objects_in_pass)
        if (!object->removed) object->perform();
}

void engine_instance::process_nets()
{
    // Nets have no per-pass work.
}

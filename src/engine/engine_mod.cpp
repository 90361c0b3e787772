/*
 * Brings the engine up and down around a mod. initialize copies the settings each mode needs (0
 * server, 1 client, otherwise local) from the game instance. load_mod then runs the mod script's
 * initialize hook in every mode but the client, and starts the game on a server or in local play.
 * deinitialize works in reverse: the script's deinitialize hook, clients leaving gameplay, every
 * record list through unload_resources, then the bots, the clients and the timing state, and on a
 * server the network last.
 */
#include "app/game_instance.h"
#include "app/server_events.h"
#include "common/console.h"
#include "common/constants.h"
#include "common/text.h"
#include "engine/color.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/registry.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/bot.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"

bool engine_instance::initialize()
{
    add_chat_line(wide_std_string("ZUNO Build #" + std::to_string(game->build - 100000)));
    player_name = game->player_name;
    if (game->network_type == 0) {
        add_chat_line(L"Server");
        port = game->port;
        server_name = game->server_name;
        motd = game->motd;
        tick_rate = static_cast<uint8_t>(game->tick_rate);
        admin_password = game->password;
        mod_name = game->mod_name;
        limits = game->limits;
    } else if (game->network_type == 1) {
        add_chat_line(L"Client");
        server_ip = game->server_ip;
        port = game->port;
    } else {
        add_chat_line(L"Local / Single Player");
    }
    add_chat_line(L"------------------------");

    load_mod();
    // Set once the mod is loaded; deinitialize zeroes it together with last_process_time, so after
    // a reload the first processing pass falls due at once.
    process_interval = PROCESS_INTERVAL_MS;
    if (game->network_type == 0) {
        // A server that cannot listen is of use to nobody: report it and let the process stop.
        if (!server_initialize()) return false;
        report_host_listening();
    }
    return true;
}

void engine_instance::load_mod()
{
    console_line("===============================");
    console_line("Initializing Engine... (Mod: " + mod_name + ")");
    console_line("===============================");
    if (game->network_type != 1) {
        // Every mod starts from a fresh script engine with the API registered anew.
        if (game->scripting->initialized) {
            game->scripting->deinitialize();
            game->scripting->initialize();
        }
        console_line("Loading Script \"" + mod_name + "/mod.as\"...");
        game->scripting->load_script(("data/mods/" + mod_name + "/mod.as").c_str());
        console_line("Calling Script Initialization...");
        game->scripting->run_hook(mod_hook::initialize);
        console_line("Script Initilization Complete...");
    }
    // A client starts no game of its own here; only the server and local modes do.
    if (game->network_type == 0 || game->network_type == -1) start_game();
}

void engine_instance::unload_mod()
{
    console_line("Calling Script DeInitialization...");
    if (game->network_type != 1) game->scripting->run_hook(mod_hook::deinitialize);

    // Clients drop their links first, so none is left pointing at a player, team or position freed
    // below.
    for (client* participant : clients) {
        participant->_player = nullptr;
        participant->_team = nullptr;
        participant->_position = nullptr;
    }

    console_line("Unloading players...");
    unload_all(players);
    console_line("Unloading active objects...");
    unload_all(active_objects);
    console_line("Unloading nets...");
    unload_all(nets);
    console_line("Unloading environment objects...");
    unload_all(environment_objects);
    console_line("Unloading teams...");
    unload_all(teams);
    console_line("Unloading colors...");
    unload_all(colors);
    console_line("Unloading positions...");
    unload_all(positions);
    console_line("Unloading statistics...");
    unload_all(statistics);
    console_line("Unloading physics objects...");
    // The physics world drops its objects before the game object records themselves are freed.
    game->physics->unload_objects();
    console_line("Unloading game objects...");
    unload_all(game_objects);
    console_line("Unloading graphics...");
}

void engine_instance::unload_resources()
{
    unload_mod();
    console_line("Finished unloading");
    // The counters restart only once every list has been emptied, so a new id cannot match a
    // record still listed.
    last_active_object_id = 0;
    last_color_id = 0;
    last_environment_object_id = 0;
    last_net_id = 0;
    last_player_id = 0;
    last_position_id = 0;
    last_team_id = 0;
    last_statistic_id = 0;
}

bool engine_instance::deinitialize()
{
    console_line("===============================");
    console_line("De-Initializing Engine...");
    console_line("===============================");
    console_line("Calling Script DeInitialization...");
    if (game->network_type != 1) game->scripting->run_hook(mod_hook::deinitialize);

    // A client still in a game leaves it while its player exists, since unload_resources frees the
    // players next.
    for (size_t i = 0; i < clients.size(); ++i)
        if (clients[i]->_player) clients[i]->leave_gameplay();

    console_line("Unloading resources...");
    unload_resources();
    // Bots live until the engine goes (their client records are among the clients).
    unload_all(bots);
    // Client records go after the bots, and last_client_id is reset only once all of them are
    // gone.
    unload_all(clients);
    last_client_id = 0;
    last_process_time = 0;
    process_interval = 0.0f;
    console_line("Removing GUI...");
    // Networking closes last, after every client record has been freed.
    if (game->network_type == 0) server_deinitialize();
    return true;
}

#include "fuzz_server.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/game_instance.h"
#include "app/graphics_instance.h"
#include "app/sound_instance.h"
#include "common/clock.h"
#include "engine/engine_instance.h"
#include "net/client.h"
#include "net/protocol.h"
#include "net/server_host.h"
#include "physics/body_state.h"
#include "physics/physics_instance.h"
#include "physics/physics_object.h"
#include "scripting/scripting_instance.h"

namespace {

// One engine pass per message; the hand clock moves by this much before each, so the
// game clock, the throttled broadcast and the scripts' timers all advance.
constexpr int32_t PASS_MS = 10;
// Reloading the mod costs a script build: often enough that nothing piles up, rarely
// enough that it does not dominate.
constexpr int32_t INPUTS_PER_RELOAD = 2000;
// Loopback connections settle within a few services; bounded all the same.
constexpr int SERVICE_ROUNDS = 2000;

// Installed for the life of the process: every time the engine reads comes from here.
fake_clock& hand_clock()
{
    static fake_clock clock(1000);
    return clock;
}

[[noreturn]] void fail(const char* why)
{
    std::fprintf(stderr, "fuzz_server: %s\n", why);
    std::fflush(stderr);
    __builtin_trap();
}

// The scratch working directory (config.ini, data/mods, bans.txt): the default mod is
// copied in, so "/load_mod default" and every refused name behave as on a real server.
// The engine works in it only while it handles an input: libFuzzer reads and writes its
// corpus and artifacts relative to the directory it was started in.
struct scratch_dir {
    std::filesystem::path path;
    scratch_dir()
    {
        path = std::filesystem::temp_directory_path() / ("quellith-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "data" / "mods" / "default");
        std::filesystem::copy_file(std::filesystem::path(QUELLITH_SOURCE_DIR) / "data/mods/default/mod.as",
                                   path / "data/mods/default/mod.as",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~scratch_dir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

scratch_dir& scratch()
{
    static scratch_dir dir;
    return dir;
}

engine_instance& build_game()
{
    // The server narrates every connection, entry and command: thousands of lines a
    // second would drown libFuzzer's own report. QUELLITH_FUZZ_CONSOLE=1 keeps them when
    // replaying one input.
    if (!std::getenv("QUELLITH_FUZZ_CONSOLE") && !std::freopen("/dev/null", "w", stdout)) fail("no /dev/null");

    hand_clock();
    game_instance* made = new game_instance();
    game = made;
    made->network_type = 0;
    made->graphics_enabled = false;
    made->sound_enabled = false;
    made->graphics = new graphics_instance();
    made->graphics->game = made;
    made->sound = new sound_instance();
    made->sound->game = made;
    made->physics = new physics_instance();
    made->physics->game = made;
    made->physics->initialize();
    made->scripting = new scripting_instance();
    made->scripting->game = made;
    made->scripting->initialize();
    made->engine = new engine_instance();
    made->engine->game = made;
    made->engine->mod_name = "default";
    made->engine->load_mod();
    if (made->engine->teams.size() < 2 || made->engine->positions.empty())
        fail("the default mod made no teams/positions");

    // The server host as server_initialize makes it, but listening on loopback only and
    // on a port the system picks.
    if (enet_initialize() != 0) fail("ENet did not initialize");
    ENetAddress listen{};
    enet_address_set_host(&listen, "127.0.0.1");
    listen.port = 0;
    ENetHost* host = enet_host_create(&listen, SERVER_PEER_COUNT, NETWORK_CHANNEL_COUNT, 0, 0);
    if (!host) fail("no server host");
    host->maximumPacketSize = SERVER_MAXIMUM_PACKET_SIZE;
    host->maximumWaitingData = SERVER_MAXIMUM_WAITING_DATA;
    made->engine->server_host = host;
    return *made->engine;
}

bool world_is_finite(const physics_instance& physics)
{
    for (const physics_object* object : physics.objects)
        if (object->body && !body_state_is_finite(object->body)) return false;
    return true;
}

} // namespace

fuzz_server::in_scratch_dir::in_scratch_dir() : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(scratch().path);
}

fuzz_server::in_scratch_dir::~in_scratch_dir()
{
    std::filesystem::current_path(previous);
}

fuzz_server& fuzz_server::get()
{
    static fuzz_server* server = new fuzz_server(build_game());
    return *server;
}

fuzz_server::fuzz_server(engine_instance& built) : engine(built)
{
    connect();
}

void fuzz_server::connect()
{
    if (remote) enet_host_destroy(remote);
    remote = enet_host_create(nullptr, 1, NETWORK_CHANNEL_COUNT, 0, 0);
    if (!remote) fail("no client host");
    ENetAddress target{};
    enet_address_set_host(&target, "127.0.0.1");
    target.port = engine.server_host->address.port;
    if (!enet_host_connect(remote, &target, NETWORK_CHANNEL_COUNT, 0)) fail("no connection attempt");

    server_peer = nullptr;
    bool remote_connected = false;
    for (int i = 0; i < SERVICE_ROUNDS && (!server_peer || !remote_connected); ++i) {
        ENetEvent event;
        if (enet_host_service(remote, &event, 1) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) remote_connected = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
        // The server's own network pass takes the connection (and asks for identification).
        engine.server_tick();
        for (size_t p = 0; p < engine.server_host->peerCount; ++p)
            if (engine.server_host->peers[p].state == ENET_PEER_STATE_CONNECTED)
                server_peer = &engine.server_host->peers[p];
    }
    if (!server_peer || !remote_connected) fail("the loopback connection did not come up");
}

void fuzz_server::drain_replies()
{
    enet_host_flush(engine.server_host);
    ENetEvent event;
    for (int i = 0; i < SERVICE_ROUNDS && enet_host_service(remote, &event, 0) > 0; ++i)
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
}

void fuzz_server::reload_world()
{
    // What the administrator commands may have changed goes back to its start; the ids
    // start again too, so the seeds' "team 1, position 1" keeps naming a slot.
    engine.unload_resources();
    engine.mod_name = "default";
    engine.load_mod();
    engine.tick_rate = 30;
    engine.tool_player_collisions = false;
    engine.active_object_player_collisions = false;
    engine.banned_hosts.clear();
}

void fuzz_server::start_input()
{
    // Each input starts as a fresh connection that has not identified yet.
    if (server_peer->data) engine.server_handle_disconnect(server_peer);
    drain_replies();
    engine.server_tick();
    // With nobody left the ids start again, so "/kick 1" and "/ban 1" in an input name
    // the input's own peer instead of one long gone.
    if (engine.clients.empty()) engine.last_client_id = 0;
    // Wrong passwords are counted per address, across connections: forget them, so an
    // input's "/admin" is not refused because of the guessing of inputs before it.
    engine.admin_attempts = admin_lockout{};

    if (++inputs_since_reload >= INPUTS_PER_RELOAD) {
        inputs_since_reload = 0;
        reload_world();
    }
    // Kicked or banned: the server side let the peer go; connect again as a new peer.
    if (server_peer->state != ENET_PEER_STATE_CONNECTED) {
        if (server_peer->data) engine.server_handle_disconnect(server_peer);
        enet_peer_reset(server_peer);
        engine.banned_hosts.clear();
        connect();
    }
}

void fuzz_server::receive(const uint8_t* data, size_t size)
{
    ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
    if (!packet) fail("no packet");
    engine.server_handle_receive(server_peer, packet);
    enet_packet_destroy(packet);

    // The engine's processing pass, in loop_processing's order, with the world checked
    // between the physics step and the guards that would quietly repair it: a number
    // that is no number must never reach the physics from a client's message.
    hand_clock().advance(PASS_MS);
    engine.perform_clock();
    engine.process_players();
    engine.process_active_objects();
    engine.process_nets();
    engine.game->physics->process();
    if (!world_is_finite(*engine.game->physics))
        fail("a body holds a number that is not finite after the physics step");
    engine.guard_players_after_step();
    engine.guard_active_objects();
    engine.last_process_time = hand_clock().get();
    for (size_t i = 0; i < engine.clients.size(); ++i) engine.process_client_after_pass(engine.clients[i]);
    engine.loop_game_actions();
    engine.server_tick();
}

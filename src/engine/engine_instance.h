#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "net/admin_log.h"
#include "net/server_admin.h"
#include "net/server_limits.h"

class game_instance;
class statistic;
class client;
class player;
class active_object;
class net;
class environment_object;
class team;
class color;
class position;
class game_action;
class graphics_element;
class game_object;
class bot;

// What a processing pass moves. The world takes one physics step and the guards run in
// every kind; only what performs before the step differs.
enum class pass_kind {
    play,     // skaters and active objects perform: the loop's pass
    settling, // skaters only, after a faceoff: pucks and the clock stand still meanwhile
    client,   // nothing performs: the server's updates move the records, the world only steps
};

// The game engine: every game record, the clock and state of the match, the mod and
// the server's network settings. Its methods are spread over one source file per concern.
class engine_instance {
public:
    engine_instance() = default;
    ~engine_instance() = default;
    engine_instance(const engine_instance&) = delete;
    engine_instance& operator=(const engine_instance&) = delete;

    // Display options sent to clients.
    bool fullbright_players = false;
    bool fullbright_nets = false;
    bool shadows_tool = false;
    bool textured_active_object_shadows = false;

    int32_t last_process_time = 0;
    float process_interval = 0.0f;

    int32_t last_client_id = 0;
    int32_t last_team_id = 0;
    int32_t last_position_id = 0;
    int32_t last_statistic_id = 0;
    int32_t last_environment_object_id = 0;
    int32_t last_game_object_id = 0;
    int32_t last_net_id = 0;
    int32_t last_active_object_id = 0;
    int32_t last_player_id = 0;
    int32_t last_color_id = 0;
    int32_t last_game_action_id = 0;
    int32_t last_bot_id = 0;
    int32_t last_graphics_element_id = 0;

    // Chat lines, newest first. The server keeps them in memory and never draws them.
    static constexpr int32_t CHAT_STACK_LENGTH = 50;
    int32_t chat_stack_length = CHAT_STACK_LENGTH;
    std::array<std::wstring, CHAT_STACK_LENGTH> chat_stack{};
    std::array<int32_t, CHAT_STACK_LENGTH> chat_stack_times{};

    // The registries, in declaration order.
    std::vector<statistic*> statistics;
    std::vector<client*> clients;
    std::vector<client*> network_clients; // connected over the network; never bots
    std::vector<player*> players;
    std::vector<active_object*> active_objects;
    std::vector<net*> nets;
    std::vector<environment_object*> environment_objects;
    std::vector<team*> teams;
    std::vector<color*> colors;
    std::vector<position*> positions;
    std::vector<game_action*> game_actions;
    std::vector<graphics_element*> graphics_elements;
    std::vector<game_object*> game_objects;
    std::vector<bot*> bots;

    std::string mod_name = "default";
    float map_width = 100.0f;
    float map_height = 100.0f;
    bool quit_requested = false;
    game_instance* game = nullptr;

    team* winning_team = nullptr;
    client* deciding_goal_scorer = nullptr;
    player* local_player = nullptr;
    client* local_client = nullptr;

    // Game clock and state.
    int32_t last_clock_tick = 0;
    int32_t game_round_time = 20;
    int32_t game_clock = 20;
    int32_t game_round = 0;
    int32_t game_rounds = 4;
    int32_t game_state = 0;
    int32_t game_pause_time = 0;
    int32_t clock_step = -1;
    int32_t clock_minimum = 0;
    int32_t clock_maximum = 86400;
    int32_t intermission_time = 15;
    int32_t goal_pause_time = 7;

    client* last_goal_scorer = nullptr;
    client* last_goal_assist_1 = nullptr;
    client* last_goal_assist_2 = nullptr;

    bool tool_player_collisions = false;
    bool active_object_player_collisions = false;

    std::string server_name = "Server Name";
    std::string motd = "Have Fun";
    uint8_t tick_rate = 30;
    int32_t last_update_time = 0;
    std::string player_name = "Player";
    ENetAddress server_address{};
    ENetHost* server_host = nullptr;
    std::string server_ip = "localhost";
    std::string admin_password = "80417";
    int32_t port = 27586;
    // One line per administrator command, in the working directory (src/net/admin_log.h).
    admin_log admin_actions;
    // Chat caps and rate, name length, connections per address; copied from the configuration.
    server_limits limits;

    // --- Registries (engine_instance.cpp) ---
    statistic* get_statistic_by_id(int32_t id) const;
    client* get_client_by_id(int32_t id) const;
    player* get_player_by_id(int32_t id) const;
    active_object* get_active_object_by_id(int32_t id) const;
    net* get_net_by_id(int32_t id) const;
    environment_object* get_environment_object_by_id(int32_t id) const;
    team* get_team_by_id(int32_t id) const;
    position* get_position_by_id(int32_t id) const;
    game_action* get_game_action_by_id(int32_t id) const;
    game_object* get_game_object_by_id(int32_t id) const;
    void set_map_size(float size_x, float size_y);
    // Frees every record (bots and clients included) and the queued game actions, in the
    // mod unloading's order but without its console lines or script calls: for tools and
    // tests that drive an engine without running a mod's lifecycle.
    void release_records();
    void add_chat_line(const std::wstring& line);

    // --- Loop (engine_loop.cpp) ---
    bool run();
    // One iteration of the loop: processing, game actions, network.
    void loop_iteration();
    void loop_processing();
    // One processing pass of the given kind: performing, one physics step, the guards.
    // The loop, the settling after a faceoff and the tests all pass through it.
    void process_pass(pass_kind kind);
    void process_players();
    // After each physics step: a skater whose body is no longer finite is re-spawned.
    void guard_players_after_step();
    void process_active_objects();
    void process_nets();

    // --- Operator metrics (engine_metrics.cpp) ---
    // Microseconds this pass, starting at `now_ms` / `now_us`, starts after its due instant;
    // negative when it has no cadence to be late against.
    int64_t pass_lateness_us(int32_t now_ms, int64_t now_us) const;
    // Who is connected and the state of the match, into the metrics' gauges (every pass).
    void publish_metrics();

    // --- Waiting between iterations (engine_wait.cpp) ---
    // Milliseconds from `now` until the clock tick, the pass or the broadcast is due (0: now).
    int32_t milliseconds_until_due(int32_t now) const;
    // Sleeps until then, waking early for an incoming datagram or a signal.
    void wait_until_due() const;

    // --- Mod lifecycle (engine_mod.cpp) ---
    bool initialize();
    void load_mod();
    void unload_mod();
    void unload_resources();
    bool deinitialize();

    // --- Game clock and states (engine_clock.cpp) ---
    void reset_clock();
    void start_game();
    void start_round();
    void start_play();
    team* get_winning_team() const;
    void perform_clock();
    void clear_eliminations();
    // The clock ran out in play: intermission, or game over with a unique leader.
    void end_round();

    // --- Goals (engine_goals.cpp) ---
    void trigger_goal(active_object* object, net* goal_net);

    // --- Game actions (engine_actions.cpp) ---
    game_action* create_game_action();
    void loop_game_actions();
    // Queues the end of the game: the winner's id and the deciding goal's scorer (0 = none).
    void queue_game_over(int32_t winning_team_id, int32_t deciding_scorer_id);

    // --- Teams, positions, colours, statistics (records in their own files) ---
    team* create_team();
    position* create_position();
    color* create_color(int r, int g, int b, int a);
    statistic* create_statistic();

    // --- Skaters (src/objects/player.cpp) ---
    player* create_player();

    // --- Arena objects (src/objects) ---
    active_object* create_active_cube(float x, float y, float z, float width, float height, float depth, float mass);
    active_object* create_active_sphere(float x, float y, float z, float radius, float mass);
    active_object* create_active_cylinder(float x, float y, float z, float radius, float length, float mass);
    active_object* create_active_puck(float x, float y, float z, float radius, float length, float mass);
    // Unloads every active object, last first.
    void clear_active_objects();
    // After a physics step: an active object whose body left the finite numbers is put
    // back at rest where it last was, with one console line.
    void guard_active_objects();
    // Open active_object_pass_scope objects, and the active objects unloaded meanwhile
    // that wait for the outermost scope to close before they are freed.
    int32_t active_object_pass_depth = 0;
    std::vector<active_object*> retired_active_objects;
    // The objects a pass started with; kept between passes so a pass allocates nothing.
    std::vector<active_object*> active_objects_in_pass;

    net* create_net_square(float x, float y, float z, float width, float height, float depth, float radius, float yaw);
    environment_object* create_container(float x, float y, float z, float width, float height, float depth,
                                         float thickness, int child_group, bool visible = true, bool physical = true);
    environment_object* create_rounded_container(float x, float y, float z, float width, float height, float depth,
                                                 float thickness, float corner_size, float corner_segments,
                                                 int child_group, bool visible = true, bool physical = true);

    game_object* create_game_mesh(const std::string& file, float width, float height, float depth, float mass);
    game_object* create_game_cube(float width, float height, float depth, float mass);
    game_object* create_game_plane(float width, float height, float mass);
    game_object* create_game_sphere(float radius, float mass);
    game_object* create_game_cylinder(float radius, float length, float mass);
    game_object* create_game_cube_trigger(float x, float y, float z, float width, float height, float depth);
    game_object* create_game_sphere_trigger(float x, float y, float z, float radius);
    game_object* create_game_cylinder_trigger(float x, float y, float z, float radius, float length);
    game_object* create_game_light(uint8_t light_type, float radius);

    // --- Bots (src/objects/bot.cpp) ---
    bot* create_bot(const std::string& bot_name, team* input_team, position* input_position);
    void remove_bot(bot* input_bot);
    void remove_all_bots();

    // --- Clients (src/net/client.cpp, client_gameplay.cpp) ---
    client* create_client();
    // After each processing pass: eliminated clients leave gameplay, bots act.
    void process_client_after_pass(client* participant);
    void handle_enter_gameplay(client* participant, int32_t team_id, int32_t position_id);
    void handle_leave_team(client* participant);
    // Entry with the occupancy check (a taken slot gets a notice), then handle_enter_gameplay.
    void request_enter_gameplay(client* participant, int32_t team_id, int32_t position_id);
    void request_leave_team(client* participant);

    // --- Server host (src/net/server_host.cpp, server_dispatch.cpp) ---
    // IPv4 addresses (as ENet stores them) refused at connect; bans.txt keeps them.
    std::vector<uint32_t> banned_hosts;
    // Connected peers without a client record yet, with the time they connected: each is
    // disconnected once SERVER_IDENTIFICATION_DEADLINE_MS have passed.
    struct unidentified_peer {
        ENetPeer* peer;
        int32_t connected_at;
    };
    std::vector<unidentified_peer> unidentified_peers;
    void forget_unidentified_peer(ENetPeer* peer);
    void disconnect_late_identifiers();
    // Wrong admin passwords per source address (src/net/server_admin.cpp).
    admin_lockout admin_attempts;
    bool server_initialize();
    void server_deinitialize();
    // Tells every peer that the server is going and waits briefly for them to acknowledge.
    void server_disconnect_all();
    void server_tick();
    void server_handle_connect(ENetPeer* peer);
    void server_handle_receive(ENetPeer* peer, const ENetPacket* received);
    void server_handle_disconnect(ENetPeer* peer);

    // --- State broadcast (src/net/server_broadcast.cpp) ---
    void server_send_full_game_contents(ENetPeer* peer);
    void server_send_update();

    // --- Chat and commands (src/net/server_chat.cpp, server_commands.cpp) ---
    void handle_send_chat(client* sender, const std::wstring& text);
    void handle_command(client* sender, const std::wstring& text);
    void request_send_chat(const std::wstring& text);
    // A notice (chat from nobody) to every client; the narrow form widens byte by byte.
    void server_send_notice(const std::wstring& text);
    void server_send_notice(const std::string& text);
};

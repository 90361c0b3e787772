#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "common/constants.h"
#include "net/server_limits.h"

class engine_instance;

// Where the metrics endpoint listens unless config.ini says otherwise: this machine only.
inline constexpr const char* DEFAULT_METRICS_ADDRESS = "127.0.0.1";
class graphics_instance;
class physics_instance;
class scripting_instance;
class sound_instance;

// The one top-level object: settings from config.ini, the five subsystem instances and
// the order in which they start and stop. Reached from everywhere through `game`.
class game_instance {
public:
    game_instance();
    ~game_instance();
    game_instance(const game_instance&) = delete;
    game_instance& operator=(const game_instance&) = delete;

    bool menu_skip_frame = false;
    bool graphics_enabled = true;
    bool sound_enabled = true;
    bool menu_exit = false;
    engine_instance* engine = nullptr;
    graphics_instance* graphics = nullptr;
    physics_instance* physics = nullptr;
    scripting_instance* scripting = nullptr;
    sound_instance* sound = nullptr;
    int32_t build = 100023;
    int32_t network_type = -1;
    std::string player_name = "Player";
    int32_t handedness = -1;
    int32_t colorblind = 0;
    std::string server_name = "Untitled Server";
    std::string password;
    std::string motd = "Welcome to untitled server";
    std::string server_ip;
    int32_t port = 27586;
    int32_t tick_rate = 30;
    std::string mod_name = "default";   // the mod started with the server (optional key)
    server_limits limits;
    // The Prometheus endpoint (app/metrics_endpoint.h): optional [server] keys, never
    // written to a fresh config.ini. Port 0 leaves it off.
    int32_t metrics_port = 0;
    std::string metrics_address = DEFAULT_METRICS_ADDRESS;
    float mouse_sensitivity = 1.0f;
    float fov = 105.0f;
    float map_scale = 0.25f;
    float map_opacity = 0.2f;
    float volume_master = 1.0f;
    float volume_atmosphere = 1.0f;
    float volume_objects = 1.0f;
    float volume_arena_sounds = 1.0f;
    float volume_menu_music = 1.0f;
    float volume_arena_music = 1.0f;
    float volume_gui = 1.0f;
    // Script time limits (common/constants.h); optional config.ini keys, never written.
    int32_t script_lifecycle_limit_ms = SCRIPT_CALL_TIME_LIMIT_MS;
    int32_t script_pass_budget_ms = SCRIPT_PASS_BUDGET_MS;

    // False when a stored config.ini exists but cannot be read: the server must not start.
    bool startup();
    // False when the engine could not start (its server host could not be created).
    bool initialize();
    // Starts the physics world and the script host (if not yet) and attaches a fresh
    // engine: all that initialize() does before the loop.
    void start_world();
    // A server-mode game without configuration or loop: presentation instances created but
    // never started, then start_world(). Tests, benchmarks and the mod check drive its
    // engine themselves.
    void start_headless();
    // Undoes start_headless(): releases what the engine holds without the console lines and
    // script calls of the real unloading, frees the engine and stops the world.
    void stop_headless();
    void deinitialize();

    // config.ini in the working directory. False when a stored file cannot be read.
    bool initialize_configuration();
    // Overwrites the file with the values in memory.
    bool save_configuration();
    // A start-up line when the server's administrator password is still the built-in one,
    // which anybody who has read the README knows.
    void warn_about_default_password() const;

private:
    void read_configuration(const class INIReader& reader);
    // Writes the defaults only where no file exists yet.
    bool create_configuration();
    // Writes every key to the opened file (closing it); false when it was not opened.
    bool write_configuration(int descriptor);
};

// The one game, set by main (and by tests that build their own).
extern game_instance* game;

// The administrator password a fresh config.ini starts with. It is a setting, not a
// secret of the code: operators are expected to change it in config.ini.
inline constexpr const char* DEFAULT_ADMIN_PASSWORD = "80417";

// The server a client dials when config.ini names none.
inline constexpr const char* DEFAULT_SERVER_IP = "localhost";

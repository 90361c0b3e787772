#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "common/constants.h"
#include "net/server_limits.h"

class engine_instance;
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
    // Settings from config.ini: their keys, initial values and ranges are the rows of
    // app/settings.cpp, which the constructor applies.
    std::string player_name;
    int32_t handedness;
    int32_t colorblind;
    std::string server_name;
    std::string password;
    std::string motd;
    std::string server_ip;
    int32_t port;
    int32_t tick_rate;
    std::string mod_name; // the mod started with the server
    server_limits limits;
    int32_t metrics_port; // the Prometheus endpoint (app/metrics_endpoint.h); 0: off
    std::string metrics_address;
    float mouse_sensitivity;
    float fov;
    float map_scale;
    float map_opacity;
    float volume_master;
    float volume_atmosphere;
    float volume_objects;
    float volume_arena_sounds;
    float volume_menu_music;
    float volume_arena_music;
    float volume_gui;
    int32_t script_lifecycle_limit_ms; // scripting/script_time_limit.h
    int32_t script_pass_budget_ms;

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
    // Writes the defaults only where no file exists yet.
    bool create_configuration();
    // Writes every key to the opened file (closing it); false when it was not opened.
    bool write_configuration(int descriptor);
};

// The one game, set by main (and by tests that build their own).
extern game_instance* game;

/*
 * Owns the subsystem instances and drives their start and stop. startup() reads config.ini and
 * starts presentation; start_world() adds physics, scripting and a fresh engine. initialize() runs
 * the engine loop and frees the engine, and deinitialize() frees the world. start_headless() and
 * stop_headless() build and undo the same world without configuration or loop.
 */
#include "app/game_instance.h"

#include "app/graphics_instance.h"
#include "app/settings.h"
#include "app/sound_instance.h"
#include "common/console.h"
#include "engine/engine_instance.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"

game_instance* game = nullptr;

game_instance::game_instance()
{
    apply_setting_defaults(*this);
}

game_instance::~game_instance()
{
    // The engine, physics and scripting instances are torn down by deinitialize(); the
    // graphics and sound instances live as long as the game.
    delete engine;
    delete physics;
    delete scripting;
    delete graphics;
    delete sound;
}

bool game_instance::startup()
{
    console_line("Quellith Engine (c) 2019");
    console_line("Initializing Engine...");
    // Server mode turns graphics and sound off before they start, so
    // graphics_instance::initialize() below returns without starting anything.
    if (network_type == 0) {
        console_line("Server version...");
        graphics_enabled = false;
        sound_enabled = false;
    } else if (network_type == 1) {
        console_line("Client version...");
    } else {
        console_line("Local version...");
    }

    if (!graphics) graphics = new graphics_instance();
    graphics->game = this;
    if (!sound) sound = new sound_instance();
    sound->game = this;

    // Configuration is read before the presentation instances are initialised, so a failed read
    // returns with neither of them started.
    if (!initialize_configuration()) return false;
    if (network_type == 0) warn_about_default_password();

    if (!graphics->initialized) graphics->initialize();
    if (!sound->initialized) sound->initialize();
    return true;
}

void game_instance::start_world()
{
    if (!physics) physics = new physics_instance();
    if (!scripting) scripting = new scripting_instance();
    physics->game = this;
    scripting->game = this;
    if (!physics->initialized) physics->initialize();
    if (!scripting->initialized) scripting->initialize();
    // Copied from the settings on every call, after initialize(), so the script host runs under
    // the configured limits.
    scripting->call_time_limit_ms = script_lifecycle_limit_ms;
    scripting->pass_budget_ms = script_pass_budget_ms;

    engine = new engine_instance();
    engine->game = this;
}

void game_instance::start_headless()
{
    // No configuration is read on this path, so every setting keeps the default the constructor
    // applied.
    network_type = 0;
    graphics_enabled = false;
    sound_enabled = false;
    if (!graphics) graphics = new graphics_instance();
    graphics->game = this;
    if (!sound) sound = new sound_instance();
    sound->game = this;
    start_world();
}

void game_instance::stop_headless()
{
    // Records are released while scripting and physics still exist; those two are only stopped
    // here, not freed, and the destructor frees them.
    if (engine) engine->release_records();
    delete engine;
    engine = nullptr;
    scripting->deinitialize();
    physics->deinitialize();
}

bool game_instance::initialize()
{
    start_world();
    const bool ran = engine->run();
    // The engine is freed as soon as its loop returns, before deinitialize() stops physics and
    // scripting.
    delete engine;
    engine = nullptr;
    return ran;
}

void game_instance::deinitialize()
{
    console_line("De-Initializing Game...");
    console_line("De-Initializing Physics...");
    if (physics) {
        physics->deinitialize();
        delete physics;
        physics = nullptr;
    }
    console_line("De-Initializing Scripting...");
    if (scripting) {
        scripting->deinitialize();
        delete scripting;
        scripting = nullptr;
    }
}

#pragma once
#include <filesystem>
#include <random>
#include <string>

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/team.h"
#include "objects/bot.h"

// A scratch working directory holding a copy of the bundled default mod, entered for the
// object's life and removed afterwards.
class default_mod_dir {
public:
    default_mod_dir()
    {
        std::random_device random;
        work_dir = std::filesystem::temp_directory_path() / ("quellith-bench-" + std::to_string(random()));
        std::filesystem::create_directories(work_dir / "data/mods");
        std::filesystem::copy(std::filesystem::path(QUELLITH_SOURCE_DIR) / "data/mods/default",
                              work_dir / "data/mods/default", std::filesystem::copy_options::recursive);
        previous_dir = std::filesystem::current_path();
        std::filesystem::current_path(work_dir);
    }

    ~default_mod_dir()
    {
        std::filesystem::current_path(previous_dir);
        std::filesystem::remove_all(work_dir);
    }

    default_mod_dir(const default_mod_dir&) = delete;
    default_mod_dir& operator=(const default_mod_dir&) = delete;

private:
    std::filesystem::path work_dir;
    std::filesystem::path previous_dir;
};

// `bot_count` bots, spread over the teams first and then over the positions.
inline void add_bots(engine_instance& engine, int bot_count)
{
    if (engine.teams.empty() || engine.positions.empty()) return;
    for (int i = 0; i < bot_count; ++i) {
        team* side = engine.teams[static_cast<size_t>(i) % engine.teams.size()];
        position* place = engine.positions[(static_cast<size_t>(i) / engine.teams.size()) % engine.positions.size()];
        engine.create_bot("Bot " + std::to_string(i + 1), side, place);
    }
}

// A server of the default mod started in a scratch directory, listening on a port the
// system picks, with `bot_count` bots on the ice.
class measured_server {
public:
    explicit measured_server(int bot_count)
    {
        game = new game_instance();
        game->network_type = 0;
        game->startup();
        game->port = 0;
        game->start_world();
        game->engine->initialize();
        game->engine->reset_clock();
        game->engine->start_game();
        add_bots(*game->engine, bot_count);
    }

    ~measured_server()
    {
        game->engine->deinitialize();
        delete game->engine;
        game->engine = nullptr;
        game->deinitialize();
        delete game;
        game = nullptr;
    }

    measured_server(const measured_server&) = delete;
    measured_server& operator=(const measured_server&) = delete;

    engine_instance& engine() { return *game->engine; }

private:
    default_mod_dir work_dir; // entered before the game starts, left after it is gone
};

#pragma once
#include <filesystem>
#include <random>
#include <string>

#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/team.h"
#include "objects/bot.h"

// A server of the default mod started in a scratch directory, listening on a port the
// system picks, with `bot_count` bots on the ice.
class measured_server {
public:
    explicit measured_server(int bot_count)
    {
        std::random_device random;
        work_dir = std::filesystem::temp_directory_path() / ("quellith-loop-" + std::to_string(random()));
        std::filesystem::create_directories(work_dir / "data/mods");
        std::filesystem::copy(std::filesystem::path(QUELLITH_SOURCE_DIR) / "data/mods/default",
                              work_dir / "data/mods/default", std::filesystem::copy_options::recursive);
        previous_dir = std::filesystem::current_path();
        std::filesystem::current_path(work_dir);

        game = new game_instance();
        game->network_type = 0;
        game->startup();
        game->port = 0;
        game->start_world();
        game->engine->initialize();
        game->engine->reset_clock();
        game->engine->start_game();
        add_bots(bot_count);
    }

    ~measured_server()
    {
        game->engine->deinitialize();
        delete game->engine;
        game->engine = nullptr;
        game->deinitialize();
        delete game;
        game = nullptr;
        std::filesystem::current_path(previous_dir);
        std::filesystem::remove_all(work_dir);
    }

    measured_server(const measured_server&) = delete;
    measured_server& operator=(const measured_server&) = delete;

    engine_instance& engine() { return *game->engine; }

private:
    void add_bots(int bot_count)
    {
        engine_instance& e = engine();
        if (e.teams.empty() || e.positions.empty()) return;
        for (int i = 0; i < bot_count; ++i) {
            team* side = e.teams[static_cast<size_t>(i) % e.teams.size()];
            position* place = e.positions[(static_cast<size_t>(i) / e.teams.size()) % e.positions.size()];
            e.create_bot("Bot " + std::to_string(i + 1), side, place);
        }
    }

    std::filesystem::path work_dir;
    std::filesystem::path previous_dir;
};

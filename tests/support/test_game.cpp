#include "support/test_game.h"

#include <fstream>
#include <random>

#include "app/graphics_instance.h"
#include "engine/color.h"
#include "engine/game_action.h"
#include "engine/position.h"
#include "engine/registry.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/bot.h"
#include "objects/active_object.h"
#include "objects/environment_object.h"
#include "objects/game_object.h"
#include "objects/net.h"
#include "objects/player.h"
#include "app/sound_instance.h"
#include "physics/physics_instance.h"
#include "scripting/scripting_instance.h"

test_game::test_game() : owned(new game_instance())
{
    game = owned;
    owned->start_headless();
}

test_game::~test_game()
{
    // Release what the test left in the registries without the console lines and script
    // calls of the real unloading.
    owned->engine->release_records();
    delete owned->engine;
    owned->engine = nullptr;
    owned->scripting->deinitialize();
    owned->physics->deinitialize();
    delete owned;
    game = nullptr;
}

scoped_work_dir::scoped_work_dir() : previous(std::filesystem::current_path())
{
    std::random_device random;
    dir = std::filesystem::temp_directory_path() / ("quellith-test-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
}

scoped_work_dir::~scoped_work_dir()
{
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void scoped_work_dir::write_mod(const std::string& name, const std::string& source) const
{
    auto mod_dir = dir / "data" / "mods" / name;
    std::filesystem::create_directories(mod_dir);
    std::ofstream(mod_dir / "mod.as") << source;
}

std::filesystem::path source_dir()
{
    return QUELLITH_SOURCE_DIR;
}

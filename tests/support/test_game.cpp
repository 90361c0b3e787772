/*
 * Provides the support objects for engine tests: a headless game that the global game pointer
 * refers to while it lives, a throwaway working directory that replaces the current one for a
 * test, file and source-root lookups, and a game set up only for configuration. test_game
 * publishes itself before starting headless and stops before it deletes itself.
 */
#include "support/test_game.h"

#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "app/graphics_instance.h"
#include "app/sound_instance.h"
#include "common/console.h"
#include "engine/color.h"
#include "engine/game_action.h"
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

test_game::test_game() : owned(new game_instance())
{
    // The global has to point at this instance before start_headless runs, and it is cleared in
    // the destructor only after deletion.
    game = owned;
    owned->start_headless();
}

test_game::~test_game()
{
    owned->stop_headless();
    delete owned;
    game = nullptr;
}

scoped_work_dir::scoped_work_dir() : previous(std::filesystem::current_path())
{
    std::random_device random;
    // The random suffix makes it unlikely that two test processes end up in the same directory.
    dir = std::filesystem::temp_directory_path() / ("quellith-test-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
}

scoped_work_dir::~scoped_work_dir()
{
    // The previous directory is restored first, so the process is no longer inside the tree when
    // it is removed.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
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

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

config_game::config_game()
{
    instance.network_type = 0;
    instance.graphics = new graphics_instance();
    instance.graphics->game = &instance;
}

std::string config_game::load()
{
    // The capture holds everything initialize_configuration prints, and take() hands that text
    // back before the capture goes out of scope.
    captured_console out;
    loaded = instance.initialize_configuration();
    return out.take();
}

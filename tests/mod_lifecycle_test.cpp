/*
 * Tests loading, reloading, unloading and shutting down a mod through engine_instance, with the
 * console captured. Each test installs a fixture mod into a scoped work directory, loads it by
 * name through the fixture, and then checks two things: the order of the console lines and what
 * the engine's containers and id counters hold afterwards.
 */
#include <gtest/gtest.h>

#include "engine/color.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "scripting/scripting_instance.h"
#include "support/mod_fixture.h"
#include "support/server_process.h"
#include "support/test_game.h"

namespace {

// Members are built in declaration order, so the work directory exists before test_game is
// constructed and outlives it on teardown; engine is bound to the world's engine.
class mod_lifecycle : public ::testing::Test {
protected:
    scoped_work_dir dir;
    test_game world;
    engine_instance& engine = world.engine();

    // The only input this helper gives is engine.mod_name, which it sets before calling
    // load_mod().
    void load(const std::string& name)
    {
        engine.mod_name = name;
        engine.load_mod();
    }
};

} // namespace

TEST_F(mod_lifecycle, DefaultModLoadsTheMatchRecords)
{
    install_fixture_mod(dir, "default");
    // Capture starts after the fixture is installed, so only output from the load onward is
    // checked.
    captured_console out;
    load("default");
    std::string text = out.take();
    EXPECT_TRUE(lines_in_order(text, {"===============================", "Initializing Engine... (Mod: default)",
                                      "===============================", "Loading Script \"default/mod.as\"...",
                                      "Executing Script data/mods/default/mod.as...", "Script Run Complete...",
                                      "Calling Script Initialization...", "Script Function: void _initialize()",
                                      "Script Initilization Complete...", "Starting new game..."}))
        << text;
    // Neither a missing-function report nor any script exception may appear anywhere in the load's
    // output.
    EXPECT_EQ(text.find("The script must have the function"), std::string::npos) << text;
    EXPECT_EQ(text.find("An exception"), std::string::npos) << text;
    // The default mod's _initialize() must leave exactly two teams and at least two positions.
    ASSERT_EQ(engine.teams.size(), 2u);
    EXPECT_GE(engine.positions.size(), 2u);
    bool goals = false, assists = false;
    // A statistic column with abbreviation G and one with A must each appear somewhere in the
    // list, in any order.
    for (const statistic* column : engine.statistics) {
        goals = goals || column->abbreviation == L"G";
        assists = assists || column->abbreviation == L"A";
    }
    EXPECT_TRUE(goals && assists);
    for (const team* side : engine.teams) {
        EXPECT_NE(side->color_shirt, nullptr);
        EXPECT_NE(side->color_net, nullptr);
        EXPECT_EQ(side->score, 0); // start_game zeroes what _initialize() created
    }
    EXPECT_NE(engine.map_width, 100.0f);
}

TEST_F(mod_lifecycle, ReloadedModGetsFreshIdsAndAFreshScriptEngine)
{
    install_fixture_mod(dir, "counting");
    captured_console out;
    load("counting");
    // The client points at a team the mod created, so unloading shows whether clients are detached
    // from removed teams.
    client* participant = engine.create_client();
    participant->_team = engine.teams.at(0);
    engine.unload_mod();
    // unload_mod() cleared the client's team pointer along with emptying the teams list.
    EXPECT_EQ(participant->_team, nullptr);
    EXPECT_TRUE(engine.teams.empty());
    load("counting");
    ASSERT_EQ(engine.teams.size(), 1u);
    // The single team of the second load gets id 2, so unload_mod() does not restart the team id
    // counter; deinitialize() does, as a later test shows.
    EXPECT_EQ(engine.teams[0]->id, 2);
    // The global counter starts over: the second load ran in a new script engine.
    EXPECT_EQ(count_of(out.take(), "loads=1\n"), 2u);
}

TEST_F(mod_lifecycle, UnloadingRunsDeinitializeAndEmptiesEveryKindInOrder)
{
    install_fixture_mod(dir, "default");
    captured_console out;
    load("default");
    engine.unload_mod();
    std::string text = out.take();
    // Deinitialization runs before any kind is unloaded, and the kinds go in this fixed order,
    // from players down to graphics.
    EXPECT_TRUE(lines_in_order(
        text, {"Calling Script DeInitialization...", "Script Function: void _deinitialize()", "Unloading players...",
               "Unloading active objects...", "Unloading nets...", "Unloading environment objects...",
               "Unloading teams...", "Unloading colors...", "Unloading positions...", "Unloading statistics...",
               "Unloading physics objects...", "Unloading game objects...", "Unloading graphics..."}))
        << text;
    EXPECT_TRUE(engine.teams.empty());
    EXPECT_TRUE(engine.colors.empty());
    EXPECT_TRUE(engine.positions.empty());
    EXPECT_TRUE(engine.statistics.empty());
}

// deinitialize() calls _deinitialize() twice: once right after "De-Initializing Engine..." and
// again after "Unloading resources...".
TEST_F(mod_lifecycle, EngineShutdownCallsDeinitializeTwiceAndRestartsCounters)
{
    install_fixture_mod(dir, "counting");
    captured_console out;
    load("counting");
    engine.create_client();
    int32_t game_objects_before = engine.last_game_object_id;
    engine.deinitialize();
    std::string text = out.take();
    EXPECT_EQ(count_of(text, "deinitialize called\n"), 2u);
    EXPECT_TRUE(
        lines_in_order(text, {"De-Initializing Engine...", "Calling Script DeInitialization...", "deinitialize called",
                              "Unloading resources...", "Calling Script DeInitialization...", "deinitialize called",
                              "Unloading players...", "Finished unloading", "Removing GUI..."}))
        << text;
    EXPECT_TRUE(engine.clients.empty());
    // Clients are removed and the client counter goes back to 0, and a new team again gets id 1,
    // but last_game_object_id keeps the value it had before shutdown.
    EXPECT_EQ(engine.last_client_id, 0);
    EXPECT_EQ(engine.create_team()->id, 1);
    EXPECT_EQ(engine.last_game_object_id, game_objects_before);
}

// A mod that fails to build still lets the engine report initialization complete and start a game,
// even though the missing _initialize() is reported.
TEST_F(mod_lifecycle, ModThatFailsToBuildStillStartsAGame)
{
    install_fixture_mod(dir, "syntax_error");
    captured_console out;
    load("syntax_error");
    std::string text = out.take();
    EXPECT_TRUE(
        lines_in_order(text, {"Please correct the errors in the script and try again.",
                              "The script must have the function 'void _initialize()'. Please add it and try again.",
                              "Script Initilization Complete...", "Starting new game..."}))
        << text;
    // No teams exist, since _initialize() never ran.
    EXPECT_TRUE(engine.teams.empty());
}

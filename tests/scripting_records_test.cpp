/*
 * Checks engine records as C++ creates them and as scripts change them. The tests cover colour
 * channel truncation, statistic columns for clients, default names and values, colours shared by
 * teams and released on unload, and names passing between script strings and wide strings. The
 * script_records fixture writes a source as the mod inline, builds it and runs one function. It
 * counts the run as a success only when the function completed.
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
#include "support/test_game.h"

namespace {

// Records as a script makes and changes them.
class script_records : public ::testing::Test {
protected:
    scoped_work_dir dir;
    test_game world;
    engine_instance& engine = world.engine();

    // Builds the source as a mod and runs one function of it; false when anything failed.
    bool run(const std::string& source, const std::string& declaration = "void _initialize()")
    {
        dir.write_mod("inline", source);
        scripting_instance& host = *world.instance().scripting;
        captured_console out;
        bool built = host.load_script("data/mods/inline/mod.as");
        // Short-circuits, so no call is made when the build fails; a call that started but raised
        // or was stopped still counts as a failure.
        bool ran = built && host.run_void_function(declaration) && host.last_outcome == script_call_outcome::completed;
        log = out.take();
        return ran;
    }

    std::string log;
};

} // namespace

TEST(records, ColourChannelsKeepTheirLowByte)
{
    test_game world;
    color* orange = world.engine().create_color(255, 128, 0, 300);
    EXPECT_EQ(orange->r, 255);
    EXPECT_EQ(orange->g, 128);
    EXPECT_EQ(orange->b, 0);
    // Each channel keeps only its low byte, so alpha 300 becomes 300 - 256 = 44.
    EXPECT_EQ(orange->a, 44);
}

TEST(records, ClientThatJoinedBeforeTheStatisticsHasAZeroForEach)
{
    test_game world;
    engine_instance& engine = world.engine();
    client* early = engine.create_client();
    for (int i = 0; i < 3; ++i) engine.create_statistic();
    // Creating a statistic gives the existing client a 0 for it, and a client made afterwards
    // starts with one entry per statistic.
    EXPECT_EQ(early->stats, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(engine.create_client()->stats.size(), 3u);
}

TEST(records, DefaultsOfFreshRecords)
{
    test_game world;
    engine_instance& engine = world.engine();
    team* side = engine.create_team();
    EXPECT_EQ(side->name, L"Unnamed Team");
    EXPECT_EQ(side->abbreviation, L"UT");
    EXPECT_EQ(side->score, 1); // until the next game starts
    EXPECT_EQ(side->color_shirt, nullptr);
    position* place = engine.create_position();
    EXPECT_EQ(place->name, L"New Position");
    EXPECT_EQ(place->abbreviation, L"NP");
    statistic* column = engine.create_statistic();
    EXPECT_EQ(column->name, L"Statistic");
    EXPECT_EQ(column->abbreviation, L"S");
    color* plain = engine.create_color(255, 255, 255, 255);
    // A colour made in this fresh game gets id 1.
    EXPECT_EQ(plain->id, 1);
}

TEST_F(script_records, TwoTeamsShareOneColourAndUnloadingReleasesItOnce)
{
    ASSERT_TRUE(run("void _initialize() {\n"
                    "  color@ shared = _engine.create_color(10, 20, 30, 255);\n"
                    "  color@ own = _engine.create_color(1, 2, 3, 4);\n"
                    "  team@ a = _engine.create_team(); team@ b = _engine.create_team();\n"
                    "  a.set_color_shirt(shared); a.set_color_pants(shared); a.set_color_net(own);\n"
                    "  b.set_color_shirt(shared);\n"
                    "  shared.r = 200;\n"
                    "}\n"))
        << log;
    ASSERT_EQ(engine.teams.size(), 2u);
    EXPECT_EQ(engine.teams[0]->color_shirt, engine.teams[1]->color_shirt);
    EXPECT_EQ(engine.teams[1]->color_shirt->r, 200);
    // Both teams hold the same colour record, so the script's later write to r shows through team
    // b's shirt.
    EXPECT_EQ(engine.teams[1]->color_shirt->g, 20); // one channel written, the others kept
    // Unloading in the mod's order: each team frees the colours it still finds registered.
    captured_console out;
    // unload_mod runs with the console captured; afterwards no colour is left registered, even
    // though team a referred to shared twice.
    engine.unload_mod();
    EXPECT_TRUE(engine.colors.empty());
}

TEST_F(script_records, NamesReadAndAssignedAsScriptStrings)
{
    ASSERT_TRUE(run("void _initialize() {\n"
                    "  team@ t = _engine.create_team();\n"
                    "  print('[' + t.name + '|' + t.abbreviation + ']\\n');\n"
                    "  t.name = 'Caf\\xe9';\n"
                    "  t.abbreviation = 'CF';\n"
                    "  position@ p = _engine.create_position();\n"
                    "  p.name = 'Wing'; p.set_abbreviation('W'); p.set_spawn(5, 0.5);\n"
                    "  statistic@ s = _engine.create_statistic();\n"
                    "  s.set_name('Goals'); s.abbreviation = 'G';\n"
                    "  print('[' + p.name + '|' + p.abbreviation + '|' + s.name + '|' + s.abbreviation + ']\\n');\n"
                    "}\n"))
        << log;
    EXPECT_NE(log.find("[Unnamed Team|UT]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Wing|W|Goals|G]\n"), std::string::npos) << log;
    // Bytes become wide characters of the same value, and read back as the same bytes.
    EXPECT_EQ(engine.teams[0]->name, std::wstring(L"Caf\u00e9"));
    EXPECT_EQ(engine.teams[0]->abbreviation, L"CF");
    // The two arguments of set_spawn land in spawn_distance and spawn_angle, in that order.
    EXPECT_EQ(engine.positions[0]->spawn_distance, 5.0f);
    EXPECT_EQ(engine.positions[0]->spawn_angle, 0.5f);
    EXPECT_EQ(engine.statistics[0]->abbreviation, L"G");
}

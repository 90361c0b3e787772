/*
 * Exercises the script API registered by the scripting host. A fixture mod touches every
 * declaration, and the tests then read back the engine records the script wrote, call a script
 * function on a client record by hand, and check that forbidden uses fail to build. The script_api
 * fixture gives each test a scratch working directory and a game whose host loads mods from
 * data/mods, and it keeps the build log for failure messages. A separate test re-initialises the
 * host and checks the registered types, globals and enumerations.
 */
#include <gtest/gtest.h>

#include <angelscript.h>

#include "engine/color.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "physics/physics_instance.h"
#include "scripting/api_binding.h"
#include "scripting/scripting_instance.h"
#include "support/mod_fixture.h"
#include "support/server_process.h"
#include "support/test_game.h"

namespace {

class script_api : public ::testing::Test {
protected:
    scoped_work_dir dir;
    test_game world;
    engine_instance& engine = world.engine();
    scripting_instance& host = *world.instance().scripting;

    // Builds data/mods/<name>/mod.as with the console captured, so the builder's messages end up
    // in log whether or not the build succeeds.
    bool build(const std::string& name)
    {
        captured_console out;
        bool built = host.load_script(("data/mods/" + name + "/mod.as").c_str());
        log = out.take();
        return built;
    }

    std::string log;
};

} // namespace

TEST_F(script_api, EveryDeclarationBuildsAndRuns)
{
    install_fixture_mod(dir, "api_touch");
    ASSERT_TRUE(build("api_touch")) << log;
    captured_console out;
    // A true return only means the function ran; whether it completed or raised is read from
    // last_outcome afterwards.
    ASSERT_TRUE(host.run_void_function("void _initialize()"));
    std::string text = out.take();
    EXPECT_EQ(host.last_outcome, script_call_outcome::completed) << text;

    // Values written by the script landed in the live records.
    EXPECT_NE(text.find("build=100023 network_type=0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("no graphics\n"), std::string::npos);
    // The fixture mod's records are read at index 0 of each engine list.
    physics_object* box = world.instance().physics->objects.at(0);
    EXPECT_EQ(box->collision_group, 8);
    EXPECT_EQ(box->collision_group_id, box->id + 100);
    physics_material* material = box->material;
    ASSERT_NE(material, nullptr);
    // The material mode must hold both flags the script combined, 4 and 0x10.
    EXPECT_EQ(material->mode, 4 | 0x10);
    EXPECT_EQ(material->mu2, 0.25f);
    EXPECT_EQ(material->bounce_vel, 1.5f);
    EXPECT_EQ(world.instance().physics->gravity_y, -40.0f);
    EXPECT_EQ(engine.map_width, 40.0f);
    EXPECT_EQ(engine.map_height, 80.0f);
    EXPECT_TRUE(engine.fullbright_players && engine.fullbright_nets && engine.shadows_tool &&
                engine.textured_active_object_shadows);
    color* red = engine.colors.at(0);
    EXPECT_EQ(red->r, 250);
    EXPECT_EQ(red->a, 3);
    team* side = engine.teams.at(0);
    EXPECT_EQ(side->name, L"Sides");
    EXPECT_EQ(side->abbreviation, L"S");
    EXPECT_EQ(side->spawn_z, 3.0f);
    EXPECT_EQ(side->spawn_yaw, 0.5f);
    // The net and stick colours must be the very record at colors[0], compared by pointer.
    EXPECT_EQ(side->color_net, red);
    EXPECT_EQ(side->color_stick, red);
    EXPECT_EQ(engine.positions.at(0)->name, L"Place");
    EXPECT_EQ(engine.statistics.at(0)->abbreviation, L"CL");

    // A script call that makes the engine call the script again runs in its own context.
    EXPECT_TRUE(lines_in_order(text, {"Starting play...", "Script Function: void _start_play()",
                                      "start play from inside a script call", "state none"}))
        << text;

    // The expected total is written as the script's enumeration values added group by group, so
    // any registered value that changes shifts the printed sum and fails the search.
    int enum_sum = 21 + (5 + 9 + 2 + 1 + 0 + 3 + 4 + 8 + 10) +
                   (0 + 0x7000 + 0x1000 + 0x2000 + 0x4000 + 1 + 4 + 2 + 0x20 + 0x40 + 0x80 + 1 + 0x400 + 0x100 + 0x200 +
                    0x10 + 8) +
                   (8 + 64) + (23 * 24 / 2);
    EXPECT_NE(text.find("enum sum " + std::to_string(enum_sum) + "\n"), std::string::npos) << text;
}

TEST_F(script_api, ClientMembersReachTheLiveRecord)
{
    install_fixture_mod(dir, "api_touch");
    ASSERT_TRUE(build("api_touch")) << log;
    team* side = engine.create_team();
    client* someone = engine.create_client();
    someone->name = "Ann";
    someone->_team = side;

    // The built mod lives in the module named Module; the function is looked up by its exact
    // declaration and called through a context made here, which must be released afterwards.
    AngelScript::asIScriptFunction* function =
        host.script_engine->GetModule("Module")->GetFunctionByDecl("void touch_client(client@ someone)");
    ASSERT_NE(function, nullptr);
    AngelScript::asIScriptContext* context = host.script_engine->CreateContext();
    context->Prepare(function);
    context->SetArgObject(0, shell_of(someone)); // scripts see records through their shells
    EXPECT_EQ(context->Execute(), AngelScript::asEXECUTION_FINISHED);
    context->Release();
    // The script changed the name through the shell, while the team and eliminated flag keep the
    // values set before the call.
    EXPECT_EQ(someone->name, "Ann!");
    EXPECT_EQ(someone->_team, side);
    EXPECT_FALSE(someone->eliminated);
}

TEST_F(script_api, ScriptsCannotMakeOrCopyEngineRecords)
{
    struct case_ {
        const char* what;
        const char* source;
    };
    const case_ cases[] = {
        {"a record by value", "void f() { team t; }"},
        {"a constructor call", "void f() { color@ c = color(); }"},
        {"a copy", "void f() { team@ a = _engine.create_team(); team@ b = _engine.create_team(); a = b; }"},
    };
    // Every case reuses the mod name forbidden, so each write replaces the previous source before
    // its build.
    for (const case_& c : cases) {
        dir.write_mod("forbidden", c.source);
        EXPECT_FALSE(build("forbidden")) << c.what;
    }
}

TEST_F(script_api, GameStateComparesWithTheEnumeration)
{
    dir.write_mod("state", "void f() { if (_engine.game_state == GAME_STATE_FACEOFF) print('faceoff\\n'); }");
    ASSERT_TRUE(build("state")) << log;
    // Only state 6 may print, so GAME_STATE_FACEOFF must be registered as 6; state 5 guards
    // against a comparison that always holds.
    for (int32_t state : {5, 6}) {
        engine.game_state = state;
        captured_console out;
        host.run_void_function("void f()");
        EXPECT_EQ(out.take().find("faceoff\n") != std::string::npos, state == 6) << state;
    }
}

// Every family's registration succeeds: a rejected declaration would be reported here
// (and would make every later build fail with an invalid configuration).
TEST(script_api_registration, InitializeRegistersTheWholeApiWithoutComplaint)
{
    test_game world;
    captured_console out;
    // The host that test_game set up is torn down and set up again so the registration messages
    // reach the captured console.
    world.instance().scripting->deinitialize();
    world.instance().scripting->initialize();
    std::string text = out.take();
    // The markers are the type words of the host's message format, with the padding after ERR
    // kept.
    EXPECT_EQ(text.find(" : ERR  : "), std::string::npos) << text;
    EXPECT_EQ(text.find(" : WARN : "), std::string::npos) << text;
    AngelScript::asIScriptEngine* engine = world.instance().scripting->script_engine;
    // The add-on's string, then the records in their fixed order.
    std::vector<std::string> types;
    for (AngelScript::asUINT i = 0; i < engine->GetObjectTypeCount(); ++i)
        types.emplace_back(engine->GetObjectTypeByIndex(i)->GetName());
    EXPECT_EQ(types, (std::vector<std::string>{"string",
                                               "game_instance",
                                               "graphics_instance",
                                               "graphics_object",
                                               "game_object",
                                               "active_object",
                                               "environment_object",
                                               "physics_material",
                                               "physics_space",
                                               "physics_object",
                                               "physics_instance",
                                               "physics_joint",
                                               "player",
                                               "engine_instance",
                                               "net",
                                               "color",
                                               "team",
                                               "position",
                                               "client",
                                               "statistic",
                                               "bot"}));
    // Counts of registered global properties and enumerations; adding or removing one must update
    // these numbers.
    EXPECT_EQ(engine->GetGlobalPropertyCount(), 4u);
    EXPECT_EQ(engine->GetEnumCount(), 5u);
}

// A mod that hands the engine a null handle where a record is expected gets a script
// exception, never a crash.
TEST_F(script_api, NullHandlesWhereRecordsAreExpectedRaiseExceptions)
{
    const char* calls[] = {
        "physics_object@ o = _physics.create_cube(0, 5, 0, 1, 1, 1, 1); physics_space@ s; o.set_space(s);",
        "physics_object@ o = _physics.create_cube(0, 5, 0, 1, 1, 1, 1); physics_material@ m; o.set_material(m);",
        "team@ t = _engine.create_team(); color@ c; t.set_color_shirt(c);",
        // (Not a string argument: the library leaks the argument's copy on this exception.)
        "team@ t; t.set_spawn(1, 2, 3, 4);",
        "color@ c; c.r = 1;",
    };
    // Each call gets its own build of the mod named hostile; run_void_function still returns true
    // because the function was found and started, and the exception shows only in last_outcome.
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        dir.write_mod("hostile", std::string("void f() { ") + call + " }");
        ASSERT_TRUE(build("hostile")) << log;
        captured_console out;
        EXPECT_TRUE(host.run_void_function("void f()"));
        EXPECT_EQ(host.last_outcome, script_call_outcome::exception) << out.take();
    }
}

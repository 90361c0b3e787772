#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "engine/engine_instance.h"
#include "engine/position.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "scripting/script_handle.h"
#include "scripting/scripting_instance.h"
#include "support/mod_fixture.h"
#include "support/test_game.h"

// Tiny mods written the way a careless or hostile author would. Each one must leave the
// server serving: passes and faceoffs go on, the skater is rebuilt, and the console says
// what went wrong. The script VM is not instrumented, so reads inside it are checked by
// the value or the exception the script gets, not by the absence of a sanitizer report.

namespace {

class hostile_server {
public:
    scoped_work_dir dir;
    test_game world;
    engine_instance& engine = world.engine();
    scripting_instance& host = *world.instance().scripting;
    client* skater_owner = nullptr;
    // Every reading of the clock is a millisecond later than the last, so a loop that
    // never ends reaches a time limit without the test waiting for real time.
    int32_t now = 1000;

    hostile_server()
    {
        process_clock::set_source([this] { return ++now; });
        physics_instance& physics = *world.instance().physics;
        for (dSpaceID space : {physics.space_ground, physics.space_ground_stick}) {
            physics_object* ice = physics.create_plane(0, 1, 0, 0);
            ice->collision_group = COLLISION_GROUP_GROUND;
            ice->set_space(space);
        }
        skater_owner = engine.create_client();
        skater_owner->_team = engine.create_team();
        skater_owner->_position = engine.create_position();
    }
    ~hostile_server() { process_clock::set_source(nullptr); }
    hostile_server(const hostile_server&) = delete;
    hostile_server& operator=(const hostile_server&) = delete;

    bool load(const std::string& source)
    {
        dir.write_mod("hostile", source);
        return host.load_script("data/mods/hostile/mod.as");
    }

    void faceoff() { engine.start_play(); }

    // Processing passes as the loop runs them; returns the longest one in milliseconds.
    int32_t passes(int count)
    {
        int32_t longest = 0;
        for (int i = 0; i < count; ++i) {
            now += 8;
            int32_t start = now;
            engine.loop_processing();
            engine.loop_game_actions();
            longest = std::max(longest, process_clock::elapsed(now, start));
        }
        return longest;
    }

    script_call_outcome call(const std::string& declaration)
    {
        host.run_void_function(declaration);
        return host.last_outcome;
    }

    // What a serving match keeps doing: passes, a faceoff, a skater standing on the ice.
    void expect_still_serving()
    {
        passes(5);
        faceoff();
        passes(5);
        ASSERT_NE(skater_owner->_player, nullptr);
        const dReal* at = dBodyGetPosition(skater_owner->_player->lower_body->body);
        EXPECT_TRUE(std::isfinite(at[0]) && std::isfinite(at[1]) && std::isfinite(at[2]));
    }
};

// The parts appear in the output in this order (each may be part of a longer line).
bool appear_in_order(const std::string& text, const std::vector<std::string>& parts)
{
    size_t from = 0;
    for (const std::string& part : parts) {
        size_t found = text.find(part, from);
        if (found == std::string::npos) return false;
        from = found + part.size();
    }
    return true;
}

struct hostile_case {
    const char* name;
    const char* source;
    bool builds;
    std::function<void(hostile_server&)> drive;
    std::vector<std::string> output; // what the console must show, in this order
};

const char* const KEEP_PUCK = R"(
active_object@ kept;
void _start_play() {
    active_object@ puck = _engine.create_active_puck(0, 1, 0, 1, 1, 1);
    if (kept is null) @kept = puck;
}
void read_id() { print("puck id " + kept.id + "\n"); }
void call_method() { kept._physics_object.set_space(_physics.space_active_objects); }
)";

const char* const KEEP_SKATER = R"(
player@ kept;
void touched(player &this_player) { @kept = this_player; }
void read_id() { print("skater id " + kept.id + "\n"); }
void jump() { kept.super_jump(); }
)";

const char* const KEEP_BODY = R"(
physics_object@ kept;
void _start_play() {
    active_object@ puck = _engine.create_active_puck(0, 1, 0, 1, 1, 1);
    if (kept is null) @kept = puck._physics_object;
}
void read_group() { print("group " + kept.collision_group + "\n"); }
void move() { kept.set_space(_physics.space_active_objects); }
)";

const char* const SPIN_IN_TRIGGER = R"(
int calls = 0;
void _start_play() {
    _engine.create_active_puck(0, 1, 0, 1, 1, 1);
    game_object@ zone = _engine.create_game_cube_trigger(0, 1, 0, 40, 40, 40);
    zone.set_active_object_trigger_callback("spin");
}
void spin(active_object &this_active_object) { calls++; while (true) {} }
void report() { print("calls " + calls + "\n"); }
)";

const std::vector<hostile_case>& hostile_cases()
{
    static const std::vector<hostile_case> cases = {
        {"a puck kept across a faceoff",
         KEEP_PUCK,
         true,
         [](hostile_server& s) {
             s.faceoff();
             EXPECT_EQ(s.call("void read_id()"), script_call_outcome::completed);
             s.faceoff(); // frees every puck
             EXPECT_EQ(s.call("void read_id()"), script_call_outcome::exception);
             EXPECT_EQ(s.call("void call_method()"), script_call_outcome::exception);
         },
         {"puck id 1", "An exception 'active_object was removed' occurred. Please correct the code and try again.",
          "An exception 'active_object was removed' occurred. Please correct the code and try again."}},
        {"a skater kept from a trigger callback",
         KEEP_SKATER,
         true,
         [](hostile_server& s) {
             s.faceoff();
             ASSERT_NE(s.skater_owner->_player, nullptr);
             s.host.run_void_function_player("void touched(player &this_player)", s.skater_owner->_player);
             EXPECT_EQ(s.call("void read_id()"), script_call_outcome::completed);
             s.faceoff(); // rebuilds every skater
             EXPECT_EQ(s.call("void jump()"), script_call_outcome::exception);
             EXPECT_EQ(s.call("void read_id()"), script_call_outcome::exception);
         },
         {"skater id 1", "An exception 'player was removed' occurred. Please correct the code and try again."}},
        {"a physics object kept across a faceoff",
         KEEP_BODY,
         true,
         [](hostile_server& s) {
             s.faceoff();
             EXPECT_EQ(s.call("void read_group()"), script_call_outcome::completed);
             s.faceoff();
             EXPECT_EQ(s.call("void move()"), script_call_outcome::exception);
             EXPECT_EQ(s.call("void read_group()"), script_call_outcome::exception);
         },
         {"group 5", "An exception 'physics_object was removed' occurred. Please correct the code and try again."}},
        {"a bot removed twice",
         "void f() {\n"
         "    bot@ b = _engine.create_bot('Robo', _engine.create_team(), _engine.create_position());\n"
         "    _engine.remove_bot(b);\n"
         "    _engine.remove_bot(b);\n"
         "}\n",
         true,
         [](hostile_server& s) { EXPECT_EQ(s.call("void f()"), script_call_outcome::exception); },
         {"An exception 'bot was removed' occurred."}},
        {"the engine handle reassigned",
         "void _initialize() { @_engine = null; }",
         false,
         [](hostile_server& s) { EXPECT_EQ(s.call("void _initialize()"), script_call_outcome::missing); },
         {"Reference is read-only", "Please correct the errors in the script and try again."}},
        {"two physics object handles swapped",
         "void _start_play() {\n"
         "    active_object@ a = _engine.create_active_puck(0, 1, 0, 1, 1, 1);\n"
         "    active_object@ b = _engine.create_active_puck(5, 1, 0, 1, 1, 1);\n"
         "    @a._physics_object = b._physics_object;\n"
         "}\n",
         false,
         [](hostile_server& s) { s.faceoff(); },
         {"The property has no set accessor", "Please correct the errors in the script and try again."}},
        {"an endless loop in a trigger callback",
         SPIN_IN_TRIGGER,
         true,
         [](hostile_server& s) {
             s.faceoff();
             // The puck rests in the trigger: every pass would call the callback again.
             int32_t longest = s.passes(20);
             EXPECT_LE(longest, SCRIPT_PASS_BUDGET_MS + 50) << "one pass held the match too long";
             s.call("void report()");
         },
         {"The script function 'void spin(active_object &this_active_object)' ran longer than 50 ms and was stopped. "
          "It is not called again until the mod is reloaded.",
          "calls 1"}},
        {"deep recursion",
         "int depth = 0;\nvoid dive() { depth++; dive(); }\nvoid _start_play() { dive(); }\n",
         true,
         [](hostile_server& s) { s.faceoff(); },
         {"Script Function: void _start_play()", "An exception 'Stack overflow' occurred."}},
        {"an exception in a nested hook",
         "void _initialize() { _engine.start_play(); }\nvoid _start_play() { player@ nobody; nobody.super_jump(); }\n",
         true,
         [](hostile_server& s) {
             int64_t errors = s.host.script_errors;
             // The outer call completes; the error inside it still counts.
             EXPECT_EQ(s.call("void _initialize()"), script_call_outcome::completed);
             EXPECT_EQ(s.host.script_errors, errors + 1);
         },
         {"Script Function: void _start_play()", "An exception 'Null pointer access' occurred."}},
    };
    return cases;
}

} // namespace

TEST(mod_hostile, EveryHostileModLeavesTheServerServing)
{
    for (const hostile_case& c : hostile_cases()) {
        SCOPED_TRACE(c.name);
        hostile_server server;
        captured_console out;
        EXPECT_EQ(server.load(c.source), c.builds);
        c.drive(server);
        server.expect_still_serving();
        std::string text = out.take();
        EXPECT_TRUE(appear_in_order(text, c.output)) << text.substr(text.size() > 6000 ? text.size() - 6000 : 0);
    }
}

// A function a limit stopped stays off, the rest of the pass's calls wait for the next
// pass, and a reload brings everything back.
TEST(mod_hostile, StoppedFunctionsStayOffUntilTheModIsReloaded)
{
    hostile_server server;
    captured_console out;
    ASSERT_TRUE(server.load("int a = 0; int b = 0;\n"
                            "void spin_a(active_object &this_active_object) { a++; while (true) {} }\n"
                            "void spin_b(active_object &this_active_object) { b++; while (true) {} }\n"
                            "void report() { print('a=' + a + ' b=' + b + '\\n'); }\n"));
    active_object* puck = server.engine.create_active_puck(0, 1, 0, 1, 1, 1);
    const std::string spin_a = "void spin_a(active_object &this_active_object)";
    const std::string spin_b = "void spin_b(active_object &this_active_object)";
    scripting_instance& host = server.host;

    host.begin_pass();
    host.run_void_function_active_object(spin_a, puck);
    EXPECT_EQ(host.last_outcome, script_call_outcome::aborted);
    host.run_void_function_active_object(spin_b, puck);
    EXPECT_EQ(host.last_outcome, script_call_outcome::over_budget); // the pass's budget is spent
    host.begin_pass();
    host.run_void_function_active_object(spin_a, puck);
    EXPECT_EQ(host.last_outcome, script_call_outcome::disabled);
    host.run_void_function_active_object(spin_b, puck);
    EXPECT_EQ(host.last_outcome, script_call_outcome::aborted);
    EXPECT_EQ(host.stopped_calls, 2);
    host.run_void_function("void report()");

    ASSERT_TRUE(host.load_script("data/mods/hostile/mod.as"));
    host.begin_pass();
    host.run_void_function_active_object(spin_a, puck);
    EXPECT_EQ(host.last_outcome, script_call_outcome::aborted);
    std::string text = out.take();
    EXPECT_NE(text.find("a=1 b=1\n"), std::string::npos) << text;
    EXPECT_EQ(count_of(text, "'" + spin_a + "' ran longer than 50 ms and was stopped."), 2u) << text;
}

// Lifecycle calls keep the longer limit: a heavy _initialize() is not cut to the budget.
TEST(mod_hostile, LifecycleCallsKeepTheLongerLimit)
{
    hostile_server server;
    captured_console out;
    ASSERT_TRUE(server.load("int turns = 0;\n"
                            "void _initialize() { for (int i = 0; i < 100000; i++) turns++; }\n"
                            "void report() { print('turns=' + turns + '\\n'); }\n"));
    server.host.begin_pass();
    EXPECT_EQ(server.call("void _initialize()"), script_call_outcome::completed);
    server.call("void report()");
    EXPECT_NE(out.take().find("turns=100000\n"), std::string::npos);
}

// A mod that keeps handles from every faceoff holds one shell per handle it keeps, not
// one per faceoff: memory stays flat however long the server runs.
TEST(mod_hostile, HandlesKeptAcrossFaceoffsKeepMemoryFlat)
{
    hostile_server server;
    captured_console out;
    ASSERT_TRUE(server.load("active_object@ first; active_object@ puck; physics_object@ body;\n"
                            "void _start_play() {\n"
                            "    @puck = _engine.create_active_puck(0, 1, 0, 1, 1, 1);\n"
                            "    @body = puck._physics_object;\n"
                            "    if (first is null) @first = puck;\n"
                            "}\n"));
    server.faceoff();
    server.faceoff();
    int64_t settled = script_shell::live_count();
    for (int i = 0; i < 300; ++i) server.faceoff();
    EXPECT_EQ(script_shell::live_count(), settled);
    EXPECT_EQ(server.host.script_errors, 0);
}
